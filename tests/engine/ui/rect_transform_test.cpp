// Anchors, pivot and size placement, canvas scaling, nesting and world-anchored canvases.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/ui/canvas.h"
#include "ui_fixture.h"

namespace gk {
namespace {

// Checks how interface rectangles come about, first as plain arithmetic and then through a whole
// layout pass. Tables feed PlaceIn and ScaleFor directly, without a scene. The UiLayout tests
// build a small hierarchy, call Layout for a screen size and read the rectangles it leaves on the
// elements, calling it again after each change before they read further. Offsets and sizes are
// given in canvas units, while the expected results are screen pixels counted from the lower-left
// corner.
struct PlaceCase {
  const char* what;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect expected;
};

TEST(RectTransform, PlacesByAnchorsPivotSizeAndPosition) {
  // Neither at the origin nor square, so a placement that drops the parent's corner or mixes up
  // the axes misses the expected numbers.
  const Rect parent{{100, 50}, {400, 200}};
  // The size is the anchor span plus sizeDelta, held at zero or above. The pivot lands at its own
  // fraction of the span plus anchoredPosition, and the corner is the pivot minus pivot times
  // size. In the last row the span runs from x 200 to 400, 200 - 300 is held at 0 wide, and the
  // corner stays at the span's middle, 300. With the pivot at 2 the anchor is x 100 and the corner
  // 100 - 2 * 50 = 0.
  const PlaceCase cases[] = {
      {"centred point anchors",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 40},
       {0, 0},
       {{250, 130}, {100, 40}}},
      {"bottom-left pivot, offset",
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 40},
       {10, 20},
       {{110, 70}, {100, 40}}},
      {"top-right corner, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {100, 40},
       {-5, -5},
       {{395, 205}, {100, 40}}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -10},
       {0, 0},
       {{110, 55}, {380, 190}}},
      {"stretched sideways, offset pivot",
       {0, 0.5f},
       {1, 0.5f},
       {0, 1},
       {0, 30},
       {0, 0},
       {{100, 120}, {400, 30}}},
      {"pivot outside the rectangle",
       {0, 0},
       {0, 0},
       {2, 0},
       {50, 50},
       {0, 0},
       {{0, 50}, {50, 50}}},
      {"anchors span, shrunk past zero",
       {0.25f, 0},
       {0.75f, 0},
       {0.5f, 0},
       {-300, 10},
       {0, 0},
       {{300, 50}, {0, 10}}},
  };
  for (const PlaceCase& c : cases) {
    // PlaceIn takes the parent's rectangle as an argument, so a bare RectTransform with no object
    // or canvas is enough.
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.anchoredPosition = c.anchoredPosition;
    const RectTransform::Placement p = rt.PlaceIn(parent);
    EXPECT_EQ(p.rect, c.expected) << c.what << ": got " << p.rect.min.x << "," << p.rect.min.y
                                  << " " << p.rect.size.x << "x" << p.rect.size.y;
    // The reported pivot has to agree with the rectangle even when it lies outside it: 0 + 2 * 50
    // = 100 in that row.
    EXPECT_EQ(p.pivotPosition, p.rect.min + c.pivot * p.rect.size) << c.what;
  }
}

TEST(Canvas, ScaleFollowsTheScreenAgainstTheReferenceResolution) {
  struct Case {
    glm::vec2 screen;
    float match;
    float expected;
  };
  // Match 0 follows the width ratio and 1 the height ratio. In between, the ratios blend as
  // powers, not as an average: 2560x360 has ratios 2 and 0.5, and halfway gives sqrt(2 * 0.5) = 1
  // where an average would give 1.25.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1}, {{2560, 1440}, 0.5f, 2}, {{640, 360}, 0.0f, 0.5f},
      {{2560, 720}, 0.0f, 2}, {{2560, 720}, 1.0f, 1},  {{2560, 360}, 0.5f, 1},
      {{0, 0}, 0.5f, 1},  // a minimised window keeps a usable scale
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  Canvas fixed;
  // With screen scaling off, scaleFactor is the answer whatever the screen, even at twice the
  // reference size.
  fixed.scaleWithScreenSize = false;
  fixed.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(fixed.ScaleFor({2560, 1440}), 1.5f);
}

TEST(UiLayout, NestedElementsScaleWithTheScreen) {
  test::UiFixture f;
  Canvas* c = f.canvas->GetComponent<Canvas>();
  c->scaleWithScreenSize = true;  // reference 1280x720
  GameObject* panel = f.Box(f.canvas, "panel", {100, 100}, {200, 100});
  GameObject* inner = f.Box(panel, "inner", {10, 20}, {50, 30});
  auto* topRight =
      f.scene.CreateObject("topRight", &panel->transform())->AddComponent<RectTransform>();
  // Anchors and pivot share the corner, so the element hangs inward from it: at scale 2 the
  // panel's top right is 600, 400, and taking off 40 x 20 leaves 560, 380.
  topRight->anchorMin = topRight->anchorMax = topRight->pivot = {1, 1};
  topRight->sizeDelta = {20, 10};

  f.ui().Layout({2560, 1440});
  EXPECT_EQ(panel->GetComponent<RectTransform>()->screenRect(), (Rect{{200, 200}, {400, 200}}));
  EXPECT_EQ(inner->GetComponent<RectTransform>()->screenRect(), (Rect{{220, 240}, {100, 60}}));
  EXPECT_EQ(topRight->screenRect(), (Rect{{560, 380}, {40, 20}}));

  // A second pass at scale 1 shows that rectangles are worked out afresh and carry nothing over
  // from the larger screen.
  f.ui().Layout({1280, 720});
  EXPECT_EQ(inner->GetComponent<RectTransform>()->screenRect(), (Rect{{110, 120}, {50, 30}}));
}

TEST(UiLayout, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
  test::UiFixture f;
  GameObject* panel = f.Box(f.canvas, "panel", {100, 100}, {100, 100});
  panel->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  // Box has put the anchors at the canvas's lower left, so with the pivot now in the middle this
  // offset is the centre itself. Scaling makes the size 200 x 50, and the corner becomes 150 - 100
  // = 50 and 150 - 25 = 125.
  panel->GetComponent<RectTransform>()->anchoredPosition = {150, 150};  // centre stays here
  panel->transform().SetLocalScale({2, 0.5f, 1});
  auto* child = f.Box(panel, "child", {0, 0}, {10, 10})->GetComponent<RectTransform>();
  child->anchorMin = child->anchorMax = {0, 0};

  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_EQ(panel->GetComponent<RectTransform>()->screenRect(), (Rect{{50, 125}, {200, 50}}));
  // The child is pinned to the parent's scaled corner, and its own 10 x 10 shrinks or grows by the
  // parent's factors to 20 x 5.
  EXPECT_EQ(child->screenRect(), (Rect{{50, 125}, {20, 5}}));
}

TEST(UiLayout, SetScreenPivotPutsAnElementOnAnotherOneUnderADifferentParent) {
  test::UiFixture f;
  f.canvas->GetComponent<Canvas>()->scaleWithScreenSize = true;
  GameObject* map = f.Box(f.canvas, "map", {300, 200}, {400, 300});
  auto* level = f.Box(map, "level2", {50, 60}, {40, 40})->GetComponent<RectTransform>();
  level->pivot = {0.5f, 0.5f};
  GameObject* overlay = f.Box(f.canvas, "overlay", {10, 10}, {200, 200});
  // Uneven scale here and off-corner anchors on the marker mean the conversion from screen to
  // local offset must undo each axis separately.
  overlay->transform().SetLocalScale({0.5f, 2, 1});
  auto* marker = f.Box(overlay, "marker", {0, 0}, {30, 30})->GetComponent<RectTransform>();
  marker->anchorMin = marker->anchorMax = {1, 0.25f};
  marker->pivot = {0.5f, 0.5f};

  EXPECT_FALSE(marker->SetScreenPivot({1, 1})) << "not laid out yet";
  f.ui().Layout({1920, 1080});
  // At canvas scale 1.5 the overlay covers 150 x 600 from 15, 15, which puts the marker's anchor
  // at 165, 165. Reaching 525, 390 therefore takes an offset of 360 / 0.75 = 480 across and 225 /
  // 3 = 75 up.
  ASSERT_TRUE(marker->SetScreenPivot(level->screenPivot()));
  // Placing everything again proves that the new position survives a layout pass.
  f.ui().Layout({1920, 1080});
  EXPECT_NEAR(marker->screenPivot().x, level->screenPivot().x, 1e-3f);
  EXPECT_NEAR(marker->screenPivot().y, level->screenPivot().y, 1e-3f);
  EXPECT_EQ(level->screenPivot(), glm::vec2(525, 390));  // (300 + 50) * 1.5, (200 + 60) * 1.5
}

TEST(UiLayout, WorldAnchoredCanvasSitsAtTheProjectedPointAndHidesOffView) {
  test::UiFixture f;
  GameObject* panel = f.scene.CreateObject("enemyPanel");
  auto* c = panel->AddComponent<Canvas>();
  c->renderMode = Canvas::RenderMode::kWorldAnchored;
  c->scaleWithScreenSize = false;
  auto* rt = panel->AddComponent<RectTransform>();
  rt->sizeDelta = {60, 10};
  rt->pivot = {0.5f, 0};
  rt->anchoredPosition = {0, 5};  // a little above the point
  auto* bar = f.Box(panel, "bar", {0, 0}, {30, 10});
  panel->transform().SetPosition({3, 0, 4});

  // World-anchored canvases wait for a projection before they show.
  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_TRUE(f.ui().drawList().empty());

  // A stand-in camera: x and z map to the screen, points behind (z < 0) are off view.
  f.ui().SetWorldToScreen([](const glm::vec3& p) -> std::optional<glm::vec2> {
    if (p.z < 0) return std::nullopt;
    return glm::vec2(100 + p.x * 10, 200 + p.z * 10);
  });
  f.ui().Layout(test::UiFixture::kScreen);
  // The point projects to 130, 240. The offset lifts the pivot to 245, and half the width to the
  // left gives x 100.
  EXPECT_EQ(rt->screenRect(), (Rect{{100, 245}, {60, 10}}));
  EXPECT_EQ(bar->GetComponent<RectTransform>()->screenRect(), (Rect{{100, 245}, {30, 10}}));
  // Only the bar carries an Image; the panel has a rectangle but nothing to draw.
  ASSERT_EQ(f.ui().drawList().size(), 1u);

  // Moving the object moves the panel with it, also under a parent that is itself a canvas.
  panel->transform().SetParent(&f.canvas->transform());
  // Set after the reparenting and read as a world position: it projects to 80, 210, so the corner
  // is 80 - 30 = 50 and 210 + 5 = 215.
  panel->transform().SetPosition({-2, 0, 1});
  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_EQ(rt->screenRect(), (Rect{{50, 215}, {60, 10}}));

  panel->transform().SetPosition({0, 0, -1});
  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_TRUE(f.ui().drawList().empty());
  // This point was on the bar at its first position, so a rectangle left over from an earlier pass
  // must not catch pointers.
  EXPECT_EQ(f.ui().HitTest({120, 250}), nullptr);
}

}  // namespace
}  // namespace gk
