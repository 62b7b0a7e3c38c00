// Cells, their world positions, the grid's start and the neighbour rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battlefield_scene.h"
#include "engine/render/debug_draw.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/node.h"
#include "game/battlefield/restricted_area.h"

namespace gk {
namespace {

std::string Cells(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& n : nodes)
    out += "(" + std::to_string(n.x()) + "," + std::to_string(n.y()) + ")";
  return out;
}

TEST(Node, WorldPositionsRoundHalvesToEven) {
  struct Case {
    glm::vec3 world;
    int x, y;
  };
  const Case cases[] = {
      {{2.5f, 7, -0.5f}, 2, 0},
      {{3.5f, 0, 1.49f}, 4, 1},
      {{-1.5f, 0, 0.5f}, -2, 0},
      {{0.49f, 0, -0.51f}, 0, -1},
      {{1999.5f, 0, 1998.5f}, 2000, 1998},
  };
  for (const Case& c : cases) {
    const Node n(c.world);
    EXPECT_EQ(n.x(), c.x) << c.world.x;
    EXPECT_EQ(n.y(), c.y) << c.world.z;
    EXPECT_EQ(n.cameFrom, nullptr);
  }
  // Far-off and broken positions give some cell rather than undefined behaviour.
  EXPECT_EQ(Node(glm::vec3(3e10f, 0, 0)).x(), 2147483647);
  EXPECT_EQ(Node(glm::vec3(std::nanf(""), 0, 0)).x(), -2147483647 - 1);
}

TEST(Node, PositionAndEqualityIgnoreTheLink) {
  const Node linked(3, 4, std::make_shared<Node>(2, 4));
  const Node plain(3, 4);
  EXPECT_EQ(linked.position(), glm::vec3(3, 0, 4));
  EXPECT_TRUE(linked == plain);
  EXPECT_FALSE(linked != plain);
  EXPECT_TRUE(Node(3, 4) != Node(4, 3));
  EXPECT_TRUE(Point(3, 4) == Node(3, 4));
  EXPECT_TRUE(Point(3, 4) != Node(3, 5));
  // List look-ups by value use the same equality.
  const std::vector<Node> route{Node(1, 1), plain};
  EXPECT_EQ(std::find(route.begin(), route.end(), linked) - route.begin(), 1);
}

TEST(GraphBuilder, StartClampsTheSizeAndMakesAFreeMapAndDisplayCells) {
  ::testing::internal::CaptureStderr();
  testing::BattlefieldScene level(1, 5000);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(level.grid->gridSize, glm::ivec2(2, 2000));
  // Clamped as the grid's rule says, and said once, naming the field.
  EXPECT_NE(said.find("component \"GraphBuilder\", field \"gridSize\": (1, 5000) is outside "
                      "2..2000 cells a side; clamped to (2, 2000)\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("gridSize"), said.rfind("gridSize")) << said;
  EXPECT_EQ(GraphBuilder::obstaclesMap.width(), 2);
  EXPECT_EQ(GraphBuilder::obstaclesMap.height(), 2000);
  EXPECT_EQ(GraphBuilder::current.get(), level.grid);

  GraphBuilder grid;
  grid.gridSize = {5, 6};
  grid.offset = {2, 1};
  grid.Initialize();
  ASSERT_EQ(GraphBuilder::nodes.size(), 30u);
  EXPECT_EQ(GraphBuilder::nodes[3 * 6 + 4], Node(6, 4));  // [i, j] at i * height + j
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 6; ++y) EXPECT_FALSE(GraphBuilder::obstaclesMap.Get(x, y));
  }
  ::testing::internal::CaptureStderr();
  grid.Initialize();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a size in range is not mentioned";
}

TEST(GraphBuilder, DisplaySpacingsThatWouldOverflowAreRefusedAndHeldToTheIntRange) {
  GraphBuilder grid;
  EXPECT_EQ(grid.CheckLoaded(), "");
  grid.offset = {1074278, -1074278};  // 1999 times this still fits an int
  EXPECT_EQ(grid.CheckLoaded(), "");
  grid.offset = {2147483647, 1};
  EXPECT_EQ(grid.CheckLoaded().find("field \"offset\": expected spacings from -1074278 to "
                                    "1074278, got (2147483647, 1)"),
            0u);
  // Set in code past the check: the products saturate instead of overflowing.
  grid.gridSize = {3, 3};
  grid.offset = {2147483647, -2147483647};
  grid.Initialize();
  EXPECT_EQ(GraphBuilder::nodes[2 * 3 + 2], Node(2147483647, std::numeric_limits<int>::min()));
}

TEST(GraphBuilder, NeighbourRuleOrderLimitsAndCorners) {
  GraphBuilder grid;
  grid.gridSize = {5, 5};
  grid.Initialize();
  struct Case {
    int i, j;
    std::vector<Point> blocked;
    const char* expected;
  };
  const Case cases[] = {
      {2, 2, {}, "(3,2)(1,2)(2,3)(2,1)(3,3)(1,3)(1,1)(3,1)"},
      {1, 2, {}, "(2,2)(0,2)(1,3)(1,1)"},  // x = 1 is below the diagonal limit
      {3, 3, {}, "(4,3)(2,3)(3,4)(3,2)(4,4)(2,4)(2,2)(4,2)"},
      {0, 0, {}, "(1,0)(0,1)"},
      {4, 4, {}, "(3,4)(4,3)"},
      {2, 2, {{3, 2}}, "(1,2)(2,3)(2,1)(1,3)(1,1)"},  // no corner cut past (3, 2)
      {2, 2, {{3, 3}}, "(3,2)(1,2)(2,3)(2,1)(1,3)(1,1)(3,1)"},
      {-1, 2, {}, "(0,2)"},  // a cell just off the grid still has neighbours on it
      {-3, 2, {}, ""},
  };
  for (const Case& c : cases) {
    GraphBuilder::obstaclesMap.Clear();
    for (const Point& p : c.blocked) GraphBuilder::obstaclesMap.Set(p.x(), p.y(), true);
    BoolGrid visited(5, 5);
    const std::vector<Node> listed = grid.GetNeighboors(c.i, c.j, visited);
    EXPECT_EQ(Cells(listed), c.expected) << c.i << "," << c.j;
    for (const Node& n : listed) {
      ASSERT_NE(n.cameFrom, nullptr);
      EXPECT_EQ(*n.cameFrom, Node(c.i, c.j));
      EXPECT_EQ(n.cameFrom->cameFrom, nullptr);
      EXPECT_TRUE(visited.Get(n.x(), n.y()));
    }
    if (GraphBuilder::obstaclesMap.Contains(c.i, c.j)) {
      EXPECT_FALSE(visited.Get(c.i, c.j));
    }
  }
}

TEST(GraphBuilder, ASecondCallNeverListsACellTwiceAndCornersIgnoreVisits) {
  GraphBuilder grid;
  grid.gridSize = {5, 5};
  grid.Initialize();
  BoolGrid visited(5, 5);
  const std::vector<Node> first = grid.GetNeighboors(2, 2, visited);
  const std::vector<Node> second = grid.GetNeighboors(3, 2, visited);
  // (3, 2) borders (2, 2) itself (never marked) and the cells at x = 4; its diagonals pass
  // corners that the first call already listed.
  EXPECT_EQ(Cells(second), "(4,2)(2,2)(4,3)(4,1)");
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

TEST(GraphBuilder, OverlayMarksBlockedCellsAndTheBuildingRectangle) {
  testing::BattlefieldScene level(4, 3);
  DebugDraw& overlay = DebugDraw::Of(level.context());
  level.Frame();
  EXPECT_TRUE(overlay.empty());  // off by default: nothing kept
  overlay.SetEnabled(true);
  GraphBuilder::obstaclesMap.Set(2, 1, true);
  level.grid->offset = {2, 1};
  level.grid->Initialize();
  GraphBuilder::obstaclesMap.Set(3, 2, true);
  auto* area = level.scene().CreateObject("Area")->AddComponent<RestrictedArea>();
  area->pointB = {3, 0, 2};
  level.Frame();
  ASSERT_EQ(overlay.cubes().size(), 1u);
  EXPECT_EQ(overlay.cubes()[0].center,
            glm::vec3(6, 0, 2));  // display cell (3, 2) with offset (2, 1)
  EXPECT_EQ(overlay.cubes()[0].size, glm::vec3(0.2f));
  EXPECT_EQ(overlay.triangles().size(), 2u);
  level.grid->displayNodes = true;
  level.Frame();
  EXPECT_EQ(overlay.cubes().size(), 13u);
}

}  // namespace
}  // namespace gk
