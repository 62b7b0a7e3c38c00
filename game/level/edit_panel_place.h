// EditPanelPlace: where the tower edit panel stands on the screen. Beside the tower, clear of
// the ring of its range and of the keep's health bar: to the ring's right, else its left, else
// above or below it, each kept inside the screen between the HUD's top cards and its tower
// buttons; when every side leaves part of it over the ring or the bar (a ring wider than the
// screen), the side that covers least.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/ui_geometry.h"

namespace gk {

struct EditPanelRoom {
  glm::vec2 screen{1280, 720};  // pixels
  float top = 0;                // pixels kept free along the top (the HUD's cards)
  float bottom = 0;             // and along the bottom (the tower buttons)
  float margin = 8;             // at every edge
  float gap = 10;               // between the ring and the panel
};

// The panel's rectangle on the screen (pixels) for a panel of `size` pixels, a tower at the
// screen point `tower` whose ring covers `ring`, and rectangles `keepClear` it must not cover.
[[nodiscard]] Rect PlaceEditPanel(glm::vec2 size, glm::vec2 tower, const Rect& ring,
                                  const std::vector<Rect>& keepClear, const EditPanelRoom& room);

}  // namespace gk
