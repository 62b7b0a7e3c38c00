// EditPanelPlace: the four sides tried in turn, each scored by what it would cover.
#include "game/level/edit_panel_place.h"

#include <algorithm>
#include <array>
#include <limits>

namespace gk {

namespace {
// The rectangle moved inside the room; a room smaller than it keeps its top-left corner in.
Rect Inside(const Rect& r, const EditPanelRoom& room) {
  const glm::vec2 lo(room.margin, room.margin + room.bottom);
  const glm::vec2 hi = room.screen - glm::vec2(room.margin, room.margin + room.top);
  return MovedInto(r, lo, hi);
}
}  // namespace

Rect PlaceEditPanel(glm::vec2 size, glm::vec2 tower, const Rect& ring,
                    const std::vector<Rect>& keepClear, const EditPanelRoom& room) {
  const float g = room.gap;
  struct Side {
    glm::vec2 at;
    bool alongY;  // beside the ring (it may slide up and down), else above or below (sideways)
  };
  const std::array<Side, 4> sides{{
      {{ring.max().x + g, tower.y - size.y / 2}, true},         // right of the ring
      {{ring.min.x - g - size.x, tower.y - size.y / 2}, true},  // left
      {{tower.x - size.x / 2, ring.max().y + g}, false},        // above
      {{tower.x - size.x / 2, ring.min.y - g - size.y}, false},  // below
  }};
  Rect best;
  float bestCover = std::numeric_limits<float>::max();
  auto consider = [&](glm::vec2 at) {
    const Rect r = Inside({at, size}, room);
    // What it must keep clear of weighs far more than the ring: the keep's bar is what the
    // player watches in a wave.
    float cover = OverlapArea(r, ring);
    for (const Rect& k : keepClear) cover += 100 * OverlapArea(r, k);
    if (r.Contains(tower)) cover += size.x * size.y;  // never on the tower itself
    if (cover < bestCover - 0.5f) {
      bestCover = cover;
      best = r;
    }
  };
  for (const Side& side : sides) {
    consider(side.at);
    // Slid along its side just past each thing to keep clear of, when the middle covers one.
    for (const Rect& k : keepClear) {
      if (side.alongY) {
        consider({side.at.x, k.max().y + g});
        consider({side.at.x, k.min.y - g - size.y});
      } else {
        consider({k.max().x + g, side.at.y});
        consider({k.min.x - g - size.x, side.at.y});
      }
    }
  }
  return best;
}

}  // namespace gk
