// UiPainter: draws the user interface model's back-to-front draw list (UiSystem::drawList)
// with an ImGui draw list: panels as rounded rectangles, pictures as drawn icons, filled
// images as bars and pies, texts wrapped and aligned nine ways in DejaVu Sans. It only draws;
// layout, hit testing and widget state belong to the model.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/ui_system.h"

struct ImDrawList;
struct ImFont;

namespace gk::sdl {

class UiFonts;

class UiPainter {
 public:
  explicit UiPainter(const UiFonts& fonts) : fonts_(&fonts) {}

  // Draws `items` in order for a screen of `screenSize` pixels (the model's y grows upwards,
  // ImGui's downwards: flipped here once). `unitsPerPixel` maps pixels to ImGui's units,
  // which are window units and differ from pixels on high-density screens.
  void Paint(ImDrawList& draw, const std::vector<UiDrawItem>& items, glm::vec2 screenSize,
             float unitsPerPixel = 1) const;

  // A text item's lines as Paint draws them: split at '\n', and broken by words where a line
  // would run past the item's rectangle (a word wider than it is broken between letters).
  // Sizes are in ImGui units: the item's pixels times `unitsPerPixel`.
  struct TextLine {
    const char* begin;
    const char* end;
    float width;
  };
  struct TextLines {
    static constexpr int kMost = 64;  // lines past these are not drawn
    TextLine line[kMost];
    int count = 0;
    float lineHeight = 0;
    ImFont* font = nullptr;  // nullptr: nothing to draw
    float size = 0;          // the font's size
  };
  [[nodiscard]] TextLines BreakText(const UiDrawItem& item, float unitsPerPixel = 1) const;

 private:
  void PaintImage(ImDrawList& draw, const UiDrawItem& item, glm::vec2 screen, float k) const;
  void PaintText(ImDrawList& draw, const UiDrawItem& item, float screenHeight, float k) const;

  const UiFonts* fonts_;  // owned by the front end; outlives the painter
};

}  // namespace gk::sdl
