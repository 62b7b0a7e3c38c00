// ClearSpot: the candidate places and the overlap with the interface's widgets.
#include "engine/ui/clear_spot.h"

#include <algorithm>
#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace gk {

namespace {

// Plain panels and texts do not count, so the developer panel may cover them; an item with neither
// a list nor an object is passed over too.
bool IsWidget(const UiDrawItem& item) {
  if (item.list) return true;  // an open dropdown list
  return item.object && item.object->GetComponent<Selectable>() != nullptr;
}

}  // namespace

Rect ClearSpot(std::span<const UiDrawItem> items, glm::vec2 screenSize, glm::vec2 panelSize,
               float margin) {
  const float w = panelSize.x, h = panelSize.y, m = margin;
  // Largest lower-left corner that keeps the margin: a 300-wide panel with margin 10 on a
  // 1280-wide screen gives right = 970. A panel too big for the screen makes these smaller than
  // the margin, even negative.
  const float right = screenSize.x - w - m, top = screenSize.y - h - m;
  const float midX = (screenSize.x - w) * 0.5f, midY = (screenSize.y - h) * 0.5f;
  const std::array<glm::vec2, 8> places{{{m, m},
                                         {midX, top},
                                         {m, midY},
                                         {right, midY},
                                         {midX, m},
                                         {m, top},
                                         {right, top},
                                         {right, m}}};
  Rect best{places[0], panelSize};
  float bestCover = -1;
  for (const glm::vec2& place : places) {
    const Rect panel{place, panelSize};
    float cover = 0;
    for (const UiDrawItem& item : items) {
      // Areas are summed per widget, so a spot where two widgets overlap counts twice.
      if (IsWidget(item)) cover += OverlapArea(panel, item.rect);
    }
    if (cover == 0) return panel;
    // Strict comparison keeps the earlier place on a tie: covers 50, 20, 20 choose the second.
    if (bestCover < 0 || cover < bestCover) {
      best = panel;
      bestCover = cover;
    }
  }
  return best;
}

}  // namespace gk
