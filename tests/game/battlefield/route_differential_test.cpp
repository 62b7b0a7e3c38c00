// The game's route finder against the literal search on thousands of seeded grids: the same
// route cell for cell (or none), and the same answer from the main tower's check.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/path_finder.h"
#include "grid_cases.h"
#include "literal_route_finder.h"

namespace gk {
namespace {

std::string Describe(const std::vector<Node>& route) {
  if (route.empty()) return "none";
  std::ostringstream out;
  for (const Node& n : route) out << n.x() << ',' << n.y() << ' ';
  return out.str();
}

struct Family {
  const char* name;
  int grids;
};

// One grid of a family, by index; sizes vary, uneven ones and 2 x 2 included.
BoolGrid MakeGrid(const std::string& family, int index, std::mt19937& rng) {
  std::uniform_int_distribution<int> side(2, 41);
  const int w = index % 7 == 0 ? 2 : side(rng);
  const int h = index % 7 == 0 ? 2 : side(rng);
  if (family == "open") return BoolGrid(w, h);
  if (family == "blocks10") return testing::RandomBlocks(w, h, 0.10, rng);
  if (family == "blocks25") return testing::RandomBlocks(w, h, 0.25, rng);
  if (family == "blocks40") return testing::RandomBlocks(w, h, 0.40, rng);
  if (family == "blocks55") return testing::RandomBlocks(w, h, 0.55, rng);
  if (family == "maze") return testing::Maze(w, h, rng);
  return testing::EdgeCorridors(w, h, rng);
}

// Start and goal pairs: mostly free cells, with blocked goals, blocked starts, starts just off
// the grid and start == goal mixed in.
std::vector<std::pair<Node, Node>> MakeQueries(const BoolGrid& grid, std::mt19937& rng) {
  std::uniform_int_distribution<int> xs(0, grid.width() - 1);
  std::uniform_int_distribution<int> ys(0, grid.height() - 1);
  std::vector<std::pair<Node, Node>> queries;
  auto cell = [&] { return Node(xs(rng), ys(rng)); };
  auto cellWhere = [&](bool blocked) {
    for (int tries = 0; tries < 50; ++tries) {
      Node n = cell();
      if (grid.Get(n.x(), n.y()) == blocked) return n;
    }
    return cell();
  };
  for (int k = 0; k < 4; ++k) queries.emplace_back(cellWhere(false), cellWhere(false));
  queries.emplace_back(cellWhere(false), cellWhere(true));  // goal usually blocked
  queries.emplace_back(cellWhere(true), cellWhere(false));  // start usually blocked
  const Node self = cellWhere(false);
  queries.emplace_back(self, self);
  queries.emplace_back(Node(-1, ys(rng)), cellWhere(false));             // off the left edge
  queries.emplace_back(Node(xs(rng), grid.height()), cellWhere(false));  // off the top edge
  queries.emplace_back(Node(-5, -5), cellWhere(false));                  // far off: no route
  queries.emplace_back(cellWhere(false), Node(grid.width(), 0));         // goal off the grid
  return queries;
}

TEST(RouteDifferential, FastFinderMatchesTheLiteralSearchCellForCell) {
  const Family families[] = {{"open", 300},     {"blocks10", 300}, {"blocks25", 350},
                             {"blocks40", 350}, {"blocks55", 250}, {"maze", 300},
                             {"corridors", 300}};
  PathFinder fast;
  int grids = 0;
  int found = 0;
  int compared = 0;
  for (const Family& family : families) {
    std::mt19937 rng(20261223u + static_cast<unsigned>(family.grids) + family.name[0]);
    for (int g = 0; g < family.grids; ++g, ++grids) {
      GraphBuilder::obstaclesMap = MakeGrid(family.name, g, rng);
      const BoolGrid& grid = GraphBuilder::obstaclesMap;
      for (const auto& [start, goal] : MakeQueries(grid, rng)) {
        literal::LiteralRouteFinder oracle(grid);
        oracle.FindPath(start, goal);
        fast.FindPath(start, goal);
        ++compared;
        if (!oracle.path.empty()) ++found;
        ASSERT_EQ(Describe(fast.path), Describe(oracle.path))
            << family.name << " grid " << g << " (" << grid.width() << "x" << grid.height()
            << ") from " << start.x() << ',' << start.y() << " to " << goal.x() << ',' << goal.y();
      }
    }
  }
  EXPECT_GE(grids, 2000);
  // Guards the generator: a suite of nothing but "none" would prove little.
  EXPECT_GT(found, compared / 3);
}

// One large field searched again and again by the same finder, short searches among long
// ones (the working memory of each search is cleared in a different way after a short search
// than after a long one), with the goal walled in now and then so that a search picks every
// cell it can reach.
TEST(RouteDifferential, RunsOfShortAndLongSearchesOnALargeFieldMatchTheLiteralSearch) {
  std::mt19937 rng(77031);
  GraphBuilder::obstaclesMap = testing::RandomBlocks(150, 110, 0.3, rng);
  BoolGrid& grid = GraphBuilder::obstaclesMap;
  std::uniform_int_distribution<int> xs(0, grid.width() - 1);
  std::uniform_int_distribution<int> ys(0, grid.height() - 1);
  std::uniform_int_distribution<int> near(-4, 4);
  PathFinder fast;
  int longRoutes = 0;
  for (int q = 0; q < 60; ++q) {
    if (q == 40) {  // wall in one goal: the searches towards it pick all they can reach
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) grid.Set(75 + dx, 55 + dy, dx != 0 || dy != 0);
      }
      grid.Set(75, 55, false);
    }
    const Node start(xs(rng), ys(rng));
    const Node goal = q >= 40 && q % 2 == 0 ? Node(75, 55)
                      : q % 3 == 0
                          ? Node(std::clamp(start.x() + near(rng), 0, grid.width() - 1),
                                 std::clamp(start.y() + near(rng), 0, grid.height() - 1))
                          : Node(xs(rng), ys(rng));
    literal::LiteralRouteFinder oracle(grid);
    oracle.FindPath(start, goal);
    fast.FindPath(start, goal);
    if (oracle.path.size() > 8) ++longRoutes;
    ASSERT_EQ(Describe(fast.path), Describe(oracle.path))
        << "query " << q << " from " << start.x() << ',' << start.y() << " to " << goal.x() << ','
        << goal.y();
  }
  EXPECT_GT(longRoutes, 10);
}

TEST(RouteDifferential, MainTowerCheckMatchesTheLiteralCheck) {
  std::mt19937 rng(4242);
  MainTower tower;
  int open = 0;
  int closedByFootprint = 0;
  for (int g = 0; g < 2000; ++g) {
    const std::string family = g % 3 == 0 ? "corridors" : (g % 3 == 1 ? "blocks25" : "maze");
    const BoolGrid shared = MakeGrid(family, g, rng);
    std::uniform_int_distribution<int> xs(-1, shared.width() - 1);
    std::uniform_int_distribution<int> ys(-1, shared.height() - 1);
    for (int q = 0; q < 3; ++q) {
      const Node start(xs(rng) < 0 ? 0 : xs(rng), ys(rng) < 0 ? 0 : ys(rng));
      const Node end(std::max(0, xs(rng)), std::max(0, ys(rng)));
      const int k = xs(rng);
      const int m = ys(rng);
      const std::vector<Point> footprint{{k + 1, m + 1}, {k + 1, m}, {k, m + 1}, {k, m}};
      tower.SetObstacleMap(shared);
      tower.SetObstacles(footprint);
      const bool fast = tower.BestFirstSearch(start, end);
      const bool expected = literal::LiteralWayOut(shared, footprint, start, end);
      ASSERT_EQ(fast, expected) << family << " grid " << g << " footprint at " << k << ',' << m;
      if (expected) ++open;
      literal::LiteralRouteFinder before(shared);
      if (before.BestFirstSearch(start, end) && !expected) ++closedByFootprint;
    }
  }
  EXPECT_GT(open, 500);
  EXPECT_GT(closedByFootprint, 20);  // footprints that cut a route are among the cases
}

}  // namespace
}  // namespace gk
