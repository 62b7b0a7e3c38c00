// UiFonts: the interface's typeface (DejaVu Sans, else ImGui's built-in font) baked into
// ImGui's atlas at a few sizes, so any requested size is drawn from the nearest sharper bake.
#pragma once

#include <string>
#include <vector>

struct ImFont;

namespace gk::sdl {

class UiFonts {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // REQUIRES: an ImGui context, before its font texture is built. Returns an empty string, or
  // a note that the built-in font is used because the file could not be read.
  std::string Load(const std::string& path = kDefaultPath);

  // The bake to draw `pixels`-high text with: the smallest not below it, else the largest.
  [[nodiscard]] ImFont* ForSize(float pixels) const;
  // A heavier face for headings and labels on buttons, falling back to the regular one.
  [[nodiscard]] ImFont* BoldForSize(float pixels) const;
  [[nodiscard]] bool usingBuiltIn() const { return builtIn_; }

 private:
  struct Bake {
    float pixels;  // the size it was rasterised at
    ImFont* font;  // owned by ImGui's atlas
  };
  [[nodiscard]] static ImFont* Pick(const std::vector<Bake>& bakes, float pixels);

  std::vector<Bake> regular_;  // ascending sizes
  std::vector<Bake> bold_;     // ascending sizes; may be empty
  bool builtIn_ = false;       // the TTF could not be read
};

}  // namespace gk::sdl
