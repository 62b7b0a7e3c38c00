// The flood that answers many route questions at once against the route search itself, on
// seeded grids of every family: for each set of start cells (free, blocked, just off the grid,
// on the goal) and goal, "all reach" exactly when the search finds a route from each start.
#include "game/battlefield/reach_map.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/battlefield/route_search.h"
#include "grid_cases.h"

namespace gk {
namespace {

TEST(ReachMap, AnswersAsTheRouteSearchDoesForEveryStart) {
  std::mt19937 rng(4242);
  ReachMap reach;  // one working memory for every grid size in turn, as a level keeps it
  RouteSearch search;
  int agreedNo = 0;
  int agreedYes = 0;
  for (int index = 0; index < 600; ++index) {
    std::uniform_int_distribution<int> side(2, 30);
    const int w = side(rng);
    const int h = side(rng);
    BoolGrid grid;
    switch (index % 4) {
      case 0:
        grid = testing::RandomBlocks(w, h, 0.3, rng);
        break;
      case 1:
        grid = testing::RandomBlocks(w, h, 0.5, rng);
        break;
      case 2:
        grid = testing::Maze(w, h, rng);
        break;
      default:
        grid = testing::EdgeCorridors(w, h, rng);
        break;
    }
    std::uniform_int_distribution<int> xs(-1, w);  // one off the grid on every side too
    std::uniform_int_distribution<int> ys(-1, h);
    const Node goal(std::uniform_int_distribution<int>(0, w - 1)(rng),
                    std::uniform_int_distribution<int>(0, h - 1)(rng));
    std::vector<Node> starts;
    const int count = std::uniform_int_distribution<int>(1, 5)(rng);
    for (int k = 0; k < count; ++k) starts.emplace_back(xs(rng), ys(rng));
    if (index % 9 == 0) starts.push_back(goal);
    if (index % 11 == 0) starts.emplace_back(-2, 0);  // too far off: no neighbour on the grid

    bool expected = true;
    for (const Node& start : starts) expected = expected && search.Search(grid, start, goal);
    ASSERT_EQ(reach.AllReach(grid, starts, goal), expected)
        << "grid " << index << " (" << w << " x " << h << "), goal " << goal.x() << ","
        << goal.y();
    (expected ? agreedYes : agreedNo) += 1;
  }
  // The seeds give both answers often enough to mean something.
  EXPECT_GT(agreedYes, 100);
  EXPECT_GT(agreedNo, 100);
  EXPECT_TRUE(reach.AllReach(BoolGrid(3, 3), {}, Node(1, 1))) << "no starts: nothing to lose";
}

// The flood stops once every start is answered: in an open field next to the goal it takes
// in a few cells, not the field.
TEST(ReachMap, StopsOnceEveryStartIsAnswered) {
  ReachMap reach;
  const BoolGrid open(200, 200);
  const std::vector<Node> near{{101, 100}, {99, 101}};
  EXPECT_TRUE(reach.AllReach(open, near, Node(100, 100)));
  EXPECT_LT(reach.floodedCount(), 50);
}

}  // namespace
}  // namespace gk
