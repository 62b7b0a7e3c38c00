// ClearSpot: where a developer panel of a given size can sit on the screen without covering a
// widget of the interface (a button, slider or dropdown the player may need). The places tried
// are, in order: bottom left, top centre, left middle, right middle, bottom centre, top left,
// top right, bottom right; the first that covers no widget wins, else the one covering least.
#pragma once

#include <glm/vec2.hpp>
#include <span>

#include "engine/ui/ui_geometry.h"

namespace gk {

struct UiDrawItem;

// Screen pixels, origin bottom-left. `margin` keeps the panel off the screen's edges.
[[nodiscard]] Rect ClearSpot(std::span<const UiDrawItem> items, glm::vec2 screenSize,
                             glm::vec2 panelSize, float margin);

}  // namespace gk
