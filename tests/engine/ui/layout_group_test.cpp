// Rows, columns and grids: placement of active children in order, spacing, padding and
// alignment.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/vertical_layout_group.h"
#include "ui_fixture.h"

namespace gk {
namespace {

std::vector<Rect> ArrangeAll(const LayoutGroup& g, const Rect& area, std::vector<glm::vec2> sizes) {
  std::vector<Rect> out(sizes.size());
  g.Arrange(area, sizes, out);
  return out;
}

TEST(HorizontalLayoutGroup, LinesChildrenUpWithSpacingPaddingAndAlignment) {
  const Rect area{{0, 0}, {200, 50}};
  const std::vector<glm::vec2> sizes{{20, 10}, {30, 20}, {10, 50}};  // 60 wide plus spacing
  struct Case {
    TextAnchor align;
    std::vector<Rect> expected;
  };
  const Case cases[] = {
      {TextAnchor::kUpperLeft, {{{5, 30}, {20, 10}}, {{29, 20}, {30, 20}}, {{63, -10}, {10, 50}}}},
      {TextAnchor::kMiddleCenter,
       {{{65, 15}, {20, 10}}, {{89, 10}, {30, 20}}, {{123, -5}, {10, 50}}}},
      {TextAnchor::kLowerRight, {{{125, 0}, {20, 10}}, {{149, 0}, {30, 20}}, {{183, 0}, {10, 50}}}},
  };
  for (const Case& c : cases) {
    HorizontalLayoutGroup row;
    row.spacing = 4;
    row.padding = {5, 7, 10, 0};  // left, right, top, bottom
    row.childAlignment = c.align;
    EXPECT_EQ(ArrangeAll(row, area, sizes), c.expected) << static_cast<int>(c.align);
  }
}

TEST(VerticalAndGridLayoutGroups, StackFromTheTop) {
  VerticalLayoutGroup column;
  column.spacing = 2;
  column.childAlignment = TextAnchor::kUpperCenter;
  EXPECT_EQ(ArrangeAll(column, {{0, 0}, {100, 100}}, {{40, 10}, {20, 30}}),
            (std::vector<Rect>{{{30, 90}, {40, 10}}, {{40, 58}, {20, 30}}}));

  GridLayoutGroup grid;
  grid.cellSize = {10, 10};
  grid.spacing = {2, 3};
  // Three columns of 10 with 2 between need 34: a width of 35 fits them, 33 only two.
  EXPECT_EQ(grid.Columns(35, 5), 3);
  EXPECT_EQ(grid.Columns(33, 5), 2);
  grid.constraintCount = 2;
  EXPECT_EQ(ArrangeAll(grid, {{0, 0}, {100, 100}}, {{1, 1}, {1, 1}, {1, 1}}),
            (std::vector<Rect>{{{0, 90}, {10, 10}}, {{12, 90}, {10, 10}}, {{0, 77}, {10, 10}}}));
}

TEST(HorizontalLayoutGroup, RowInASceneSkipsInactiveChildrenAndFollowsChanges) {
  // An enemy's effect icons: added and removed at run time, lined up by the row.
  test::UiFixture f;
  GameObject* rowObject = f.Box(f.canvas, "buffs", {100, 100}, {200, 20});
  auto* row = rowObject->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 5;
  std::vector<GameObject*> icons;
  for (const char* name : {"poison", "weak", "slow"}) {
    icons.push_back(f.Box(rowObject, name, {999, 999}, {20, 20}));  // own position ignored
  }
  f.ui().Layout(test::UiFixture::kScreen);
  auto at = [&](int i) {
    return icons[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->screenRect().min;
  };
  EXPECT_EQ(at(0), glm::vec2(100, 100));
  EXPECT_EQ(at(1), glm::vec2(125, 100));
  EXPECT_EQ(at(2), glm::vec2(150, 100));

  icons[0]->SetActive(false);
  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_EQ(at(1), glm::vec2(100, 100));
  EXPECT_EQ(at(2), glm::vec2(125, 100));
  int drawnIcons = 0;
  for (const UiDrawItem& item : f.ui().drawList()) drawnIcons += item.object != rowObject;
  EXPECT_EQ(drawnIcons, 2);

  f.scene.Destroy(icons[1]);  // gone from the row at once, before the sweep
  f.ui().Layout(test::UiFixture::kScreen);
  EXPECT_EQ(at(2), glm::vec2(100, 100));
}

}  // namespace
}  // namespace gk
