// The route finder on hand-made grids: the picks, the restore and the thinning.
#include "game/battlefield/path_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battlefield/graph_builder.h"
#include "game/battlefield/grid_text.h"
#include "grid_cases.h"

namespace gk {
namespace {

TEST(PathFinder, RoutesOnAFreeField) {
  GraphBuilder::obstaclesMap = BoolGrid(10, 10);
  struct Case {
    Node from, to;
    const char* route;
    std::int64_t picked;
  };
  const Case cases[] = {
      {{2, 2}, {6, 2}, "2,2 6,2", 4},  // (3, 2) beats (3, 3) and (3, 1): listed first
      {{0, 0}, {5, 0}, "0,0 5,0", 5},
      {{1, 1}, {8, 8}, "1,1 2,1 2,2 8,8", 8},  // no diagonal from x or y = 1
      {{2, 2}, {7, 5}, "2,2 4,2 7,5", 5},
      {{2, 2}, {2, 2}, "2,2", 2},  // (3, 2) lists the start again, which is picked next
      {{9, 9}, {0, 9}, "9,9 0,9", 9},
      {{5, 5}, {5, 5}, "5,5", 2},
  };
  PathFinder finder;
  for (const Case& c : cases) {
    finder.FindPath(c.from, c.to);
    EXPECT_EQ(GridText::FormatRoute(finder.GetPath()), c.route) << c.from.x() << "," << c.from.y();
    EXPECT_EQ(finder.pickedCount(), c.picked) << c.from.x() << "," << c.from.y();
  }
}

TEST(PathFinder, NoRouteToBlockedOrEnclosedOrOffGridCells) {
  GraphBuilder::obstaclesMap = testing::GridFromRows({
      "..........",
      ".###......",
      ".#.#......",
      ".###......",
      "......#...",
      "..........",
  });
  PathFinder finder;
  const std::pair<Node, Node> cases[] = {
      {{0, 0}, {6, 4}},   // goal blocked
      {{2, 2}, {8, 5}},   // start walled in
      {{0, 0}, {2, 2}},   // goal walled in
      {{0, 0}, {10, 0}},  // goal off the grid
      {{-2, 0}, {5, 5}},  // start two cells off the grid
  };
  for (const auto& [from, to] : cases) {
    finder.FindPath(from, to);
    EXPECT_TRUE(finder.path.empty())
        << from.x() << "," << from.y() << " -> " << to.x() << "," << to.y();
  }
  // A start on a blocked cell or just off the grid still searches from its neighbours.
  finder.FindPath(Node(1, 1), Node(5, 1));
  EXPECT_EQ(GridText::FormatRoute(finder.path), "1,1 1,0 5,0 5,1");
  finder.FindPath(Node(-1, 5), Node(9, 5));
  EXPECT_EQ(GridText::FormatRoute(finder.path), "-1,5 9,5");
}

TEST(PathFinder, ThinningKeepsEndsAndTurns) {
  GraphBuilder::obstaclesMap = testing::GridFromRows({
      ".....",
      "####.",
      ".....",
  });
  PathFinder finder;
  finder.FindPath(Node(0, 0), Node(0, 2));  // an S: right along row 0, up, left along row 2
  EXPECT_EQ(GridText::FormatRoute(finder.path), "0,0 4,0 4,2 0,2");
  finder.BestFirstSearch(Node(0, 0), Node(0, 2));
  EXPECT_EQ(finder.PathRestore().size(), 11u);  // every step before thinning
  finder.SimplifyPath();
  EXPECT_EQ(finder.path.size(), 4u);
}

TEST(PathFinder, SeesEveryChangeOfTheMap) {
  // The search keeps its own prepared copy of the map between searches; each of these changes
  // must reach the next search.
  GraphBuilder::obstaclesMap = BoolGrid(6, 3);
  PathFinder finder;
  finder.FindPath(Node(0, 1), Node(5, 1));
  EXPECT_EQ(GridText::FormatRoute(finder.path), "0,1 5,1");
  for (int y = 0; y < 3; ++y) GraphBuilder::obstaclesMap.Set(3, y, true);  // a wall
  finder.FindPath(Node(0, 1), Node(5, 1));
  EXPECT_TRUE(finder.path.empty());
  GraphBuilder::obstaclesMap.Set(3, 2, false);  // a gap
  finder.FindPath(Node(0, 1), Node(5, 1));
  EXPECT_EQ(GridText::FormatRoute(finder.path), "0,1 2,1 2,2 5,2 5,1");
  GraphBuilder::obstaclesMap = BoolGrid(6, 3);  // a new grid of the same size
  finder.FindPath(Node(0, 1), Node(5, 1));
  EXPECT_EQ(GridText::FormatRoute(finder.path), "0,1 5,1");
  GraphBuilder::obstaclesMap = BoolGrid(3, 3);  // and one of another size
  finder.FindPath(Node(0, 1), Node(5, 1));
  EXPECT_TRUE(finder.path.empty());
  EXPECT_EQ(finder.findCount(), 5);
}

TEST(PathFinder, ChebyshevDistance) {
  EXPECT_EQ(PathFinder::ChebyshevDistance(Node(2, 2), Node(7, 5)), 5);
  EXPECT_EQ(PathFinder::ChebyshevDistance(Node(-3, 1), Node(0, 9)), 8);
  EXPECT_EQ(PathFinder::ChebyshevDistance(Node(-2147483647 - 1, 0), Node(2147483647, 0)),
            2147483647);
}

}  // namespace
}  // namespace gk
