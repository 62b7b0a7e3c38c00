// ClearSpot: a developer panel finds a place that covers no widget, and the least-covering
// place when every one covers some.
#include "engine/ui/clear_spot.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace gk {
namespace {

float Covered(const Rect& panel, const Rect& widget) {
  const glm::vec2 lo = glm::max(panel.min, widget.min), hi = glm::min(panel.max(), widget.max());
  return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y);
}

TEST(ClearSpot, ThePanelAvoidsButtonsButMayCoverPlainPictures) {
  test::UiFixture f;
  const glm::vec2 panel{200, 60};
  f.ui().Layout(f.kScreen);
  EXPECT_EQ(ClearSpot(f.ui().drawList(), f.kScreen, panel, 10).min, glm::vec2(10, 10))
      << "bottom left when nothing is in the way";

  // A picture without a widget (a bar behind the buttons) does not count.
  f.Box(f.canvas, "bar", {0, 0}, {800, 100});
  f.ui().Layout(f.kScreen);
  EXPECT_EQ(ClearSpot(f.ui().drawList(), f.kScreen, panel, 10).min, glm::vec2(10, 10));

  // A button in the bottom-left corner, as the menu's Upgrades button: the top centre.
  Button* upgrades = f.MakeButton(f.canvas, "upgrades", {20, 20}, {200, 50}, nullptr);
  f.ui().Layout(f.kScreen);
  const Rect spot = ClearSpot(f.ui().drawList(), f.kScreen, panel, 10);
  EXPECT_EQ(spot.min, glm::vec2(300, 530));
  EXPECT_EQ(Covered(spot, upgrades->GetComponent<RectTransform>()->screenRect()), 0);

  // Buttons everywhere: the place covering least.
  for (glm::vec2 at :
       {glm::vec2{300, 520}, {0, 270}, {600, 270}, {300, 0}, {0, 520}, {600, 520}, {600, 0}}) {
    f.MakeButton(f.canvas, "b", at, {200, 80}, nullptr);
  }
  f.MakeButton(f.canvas, "small", {700, 560}, {20, 20}, nullptr);
  f.ui().Layout(f.kScreen);
  EXPECT_EQ(ClearSpot(f.ui().drawList(), f.kScreen, panel, 10).min, glm::vec2(10, 10))
      << "the corner whose button covers the least";
}

}  // namespace
}  // namespace gk
