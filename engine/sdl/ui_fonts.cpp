// UiFonts: loading and picking bakes.
#include "engine/sdl/ui_fonts.h"

#include <imgui.h>

#include <filesystem>

namespace gk::sdl {
namespace {

// Sizes that cover a 720p HUD up to a 4K title; drawing scales from the next bake up.
constexpr float kSizes[] = {13, 18, 26, 38, 56, 84};

// Latin with the punctuation and symbols a HUD uses (the star, arrows, the multiplication sign,
// the filled and open circles of a tower's level marks).
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2190, 0x21FF,
                           0x25A0, 0x25FF, 0x2605, 0x2606, 0};

}  // namespace

std::string UiFonts::Load(const std::string& path) {
  ImGuiIO& io = ImGui::GetIO();
  regular_.clear();
  bold_.clear();
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    for (float size : kSizes) {
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config, kRanges)) {
        regular_.push_back({size, f});
      }
    }
    if (std::filesystem::is_regular_file(kBoldPath, ec)) {
      for (float size : kSizes) {
        if (ImFont* f = io.Fonts->AddFontFromFileTTF(kBoldPath, size, &config, kRanges)) {
          bold_.push_back({size, f});
        }
      }
    }
  }
  if (regular_.empty()) {
    builtIn_ = true;
    ImFontConfig config;
    config.SizePixels = 13;
    regular_.push_back({13, io.Fonts->AddFontDefault(&config)});
    return "font " + path + " not readable; using the built-in font";
  }
  // The inspector and other ImGui windows use the 18 px bake.
  io.FontDefault = regular_.size() > 1 ? regular_[1].font : regular_[0].font;
  return {};
}

ImFont* UiFonts::Pick(const std::vector<Bake>& bakes, float pixels) {
  for (const Bake& b : bakes) {
    if (b.pixels >= pixels - 0.5f) return b.font;
  }
  return bakes.empty() ? nullptr : bakes.back().font;
}

ImFont* UiFonts::ForSize(float pixels) const { return Pick(regular_, pixels); }

ImFont* UiFonts::BoldForSize(float pixels) const {
  ImFont* f = Pick(bold_, pixels);
  return f ? f : Pick(regular_, pixels);
}

}  // namespace gk::sdl
