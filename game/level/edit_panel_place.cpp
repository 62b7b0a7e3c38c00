// EditPanelPlace: the four sides tried in turn, each scored by what it would cover.
#include "game/level/edit_panel_place.h"

#include <algorithm>
#include <array>
#include <limits>

namespace gk {

namespace {
float Covered(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min);
  const glm::vec2 hi = glm::min(a.max(), b.max());
  return hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) : 0;
}

// The rectangle moved inside the room; a room smaller than it keeps its top-left corner in.
Rect Inside(Rect r, const EditPanelRoom& room) {
  const glm::vec2 lo(room.margin, room.margin + room.bottom);
  const glm::vec2 hi = room.screen - glm::vec2(room.margin, room.margin + room.top);
  r.min.x = std::max(lo.x, std::min(r.min.x, hi.x - r.size.x));
  r.min.y = std::min(hi.y - r.size.y, std::max(r.min.y, lo.y));
  return r;
}
}  // namespace

Rect PlaceEditPanel(glm::vec2 size, glm::vec2 tower, const Rect& ring,
                    const std::vector<Rect>& keepClear, const EditPanelRoom& room) {
  const float g = room.gap;
  const std::array<glm::vec2, 4> sides{{
      {ring.max().x + g, tower.y - size.y / 2},  // right of the ring
      {ring.min.x - g - size.x, tower.y - size.y / 2},  // left
      {tower.x - size.x / 2, ring.max().y + g},  // above
      {tower.x - size.x / 2, ring.min.y - g - size.y},  // below
  }};
  Rect best;
  float bestCover = std::numeric_limits<float>::max();
  for (const glm::vec2& at : sides) {
    const Rect r = Inside({at, size}, room);
    // The keep's bar weighs far more than the ring: it is what the player watches in a wave.
    float cover = Covered(r, ring);
    for (const Rect& k : keepClear) cover += 100 * Covered(r, k);
    if (r.Contains(tower)) cover += size.x * size.y;  // never on the tower itself
    if (cover < bestCover - 0.5f) {
      bestCover = cover;
      best = r;
    }
  }
  return best;
}

}  // namespace gk
