// Where the edit panel stands: beside its tower's ring and clear of the keep's bar, for towers
// at the left, right, top and bottom of the view, and the least covering side when none is free.
#include "game/level/edit_panel_place.h"

#include <gtest/gtest.h>

namespace gk {
namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// A ring of `radius` pixels round a tower at `at`, as the screen shows it (a little flattened).
Rect Ring(glm::vec2 at, float radius) {
  return Rect::FromCorners(at - glm::vec2(radius, radius * 0.7f), at + glm::vec2(radius, radius * 0.7f));
}

TEST(EditPanelPlace, StandsBesideTheRingClearOfTheKeepsBarAtEveryEdgeOfTheView) {
  const glm::vec2 size{300, 244};
  const EditPanelRoom room{{1280, 720}, 140, 90, 8, 10};
  const Rect keepBar{{580, 420}, {120, 14}};  // over the keep in the middle of the view
  struct Case {
    const char* what;
    glm::vec2 tower;
    float radius;
  };
  const Case cases[] = {
      {"left of the view", {150, 360}, 110},
      {"right of the view", {1130, 360}, 110},
      {"top of the view", {640, 560}, 110},
      {"bottom of the view", {640, 150}, 110},
      {"beside the keep", {760, 400}, 90},
      {"a top corner", {1200, 570}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect ring = Ring(c.tower, c.radius);
    const Rect r = PlaceEditPanel(size, c.tower, ring, {keepBar}, room);
    EXPECT_EQ(r.size, size);
    EXPECT_FALSE(Overlap(r, ring)) << "over the tower's ring at " << r.min.x << ", " << r.min.y;
    EXPECT_FALSE(Overlap(r, keepBar)) << "over the keep's bar";
    EXPECT_GE(r.min.x, room.margin);
    EXPECT_LE(r.max().x, room.screen.x - room.margin);
    EXPECT_GE(r.min.y, room.bottom + room.margin) << "over the tower buttons";
    EXPECT_LE(r.max().y, room.screen.y - room.top - room.margin) << "under the top cards";
  }
  // On the right side first, where a right-handed pointer comes from.
  const Rect ring = Ring({400, 360}, 100);
  EXPECT_GE(PlaceEditPanel(size, {400, 360}, ring, {}, room).min.x, ring.max().x);
}

TEST(EditPanelPlace, ARingWiderThanTheScreenGetsTheSideThatCoversLeastAndNeverTheTower) {
  const glm::vec2 size{300, 244};
  const EditPanelRoom room{{800, 600}, 120, 80, 8, 10};
  const glm::vec2 tower{500, 300};
  const Rect ring = Ring(tower, 900);
  const Rect r = PlaceEditPanel(size, tower, ring, {}, room);
  EXPECT_FALSE(r.Contains(tower));
  EXPECT_GE(r.min.x, room.margin);
  EXPECT_LE(r.max().x, room.screen.x - room.margin);
}

}  // namespace
}  // namespace gk
