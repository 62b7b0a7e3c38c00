// Writers of the obstacle map: static obstacles, Obstacle, and footprints with their re-route.
#include "game/battlefield/obstacle.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlefield_scene.h"
#include "game/battlefield/grid_text.h"
#include "game/battlefield/obstacle_controller.h"

namespace gk {
namespace {

// Drives the obstacle map through its writers and checks the marked cells and the enemies' routes
// that follow from them. Marks come from components when a scene starts, or from the static
// SetObstacles and ClearObstacles calls, and are read back through GetObstacle. The map is static
// and shared by the writers and the route search. Finds lists the search count of each finder in
// the order the enemies were added, so comparing it before and after a call shows how many
// re-routes the call made.
std::vector<std::int64_t> Finds(const testing::BattlefieldScene& level) {
  std::vector<std::int64_t> out;
  for (const PathFinder* f : level.finders) out.push_back(f->findCount());
  return out;
}

TEST(ObstacleController, StaticObstaclesAndObstaclesBlockTheirCellsAtStart) {
  testing::BattlefieldScene level(10, 10);
  GameObject* controllerObject = level.scene().CreateObject("Obstacles");
  auto* controller = controllerObject->AddComponent<ObstacleController>();
  // World x and z give the cell; the height is ignored. Halves round to the even neighbour: 3.5
  // becomes 4 but 2.5 becomes 2, and the tree's 5.5 becomes 6.
  const glm::vec3 positions[] = {{3.5f, 0, 2.5f}, {2.5f, 0, 2.5f}, {7, 1, 9.4f}};
  for (const glm::vec3& p : positions) {
    // The rocks carry no Obstacle component. Being children of the controller is enough for it to
    // list and mark them, so they must be in place before the first frame.
    level.scene().CreateObject("Rock", &controllerObject->transform())->transform().SetPosition(p);
  }
  GameObject* tree = level.scene().CreateObject("Tree");
  tree->transform().SetPosition({5.5f, 0, 0.4f});
  auto* obstacle = tree->AddComponent<Obstacle>();
  level.Frame();

  ASSERT_EQ(controller->staticObstacles.size(), 3u);
  EXPECT_EQ(controller->staticObstacles[1].get(), controllerObject->children()[1].get());
  EXPECT_TRUE(ObstacleController::GetObstacle({4, 2}));
  EXPECT_TRUE(ObstacleController::GetObstacle({2, 2}));
  EXPECT_TRUE(ObstacleController::GetObstacle({7, 9}));
  EXPECT_TRUE(ObstacleController::GetObstacle({6, 0}));
  EXPECT_EQ(obstacle->curNode, Node(6, 0));
  EXPECT_EQ(obstacle->prevNode, obstacle->curNode);
  EXPECT_FALSE(ObstacleController::GetObstacle({3, 2}));
  // Cells off the grid read as not blocked instead of failing.
  EXPECT_FALSE(ObstacleController::GetObstacle({-1, 0}));
  EXPECT_FALSE(ObstacleController::GetObstacle({10, 3}));

  level.scene().Destroy(tree);  // a removed obstacle keeps its cell blocked
  level.Frame();
  EXPECT_TRUE(ObstacleController::GetObstacle({6, 0}));
}

TEST(ObstacleController, ObstaclesCreatedBeforeTheGridStillMarkItsMap) {
  Context context;
  // Built by hand so that the grid can be created last, after both kinds of obstacle.
  Scene scene(context, "OrderTest");
  GameObject* tree = scene.CreateObject("Tree");  // starts before the grid
  tree->transform().SetPosition({2, 0, 3});
  tree->AddComponent<Obstacle>();
  GameObject* rocks = scene.CreateObject("Rocks");
  rocks->AddComponent<ObstacleController>();
  scene.CreateObject("Rock", &rocks->transform())->transform().SetPosition({4, 0, 1});
  auto* grid = scene.CreateObject("Grid")->AddComponent<GraphBuilder>();
  // Set before StartPending, because the map gets its size from it when the grid starts.
  grid->gridSize = {6, 6};
  scene.StartPending();
  EXPECT_EQ(GraphBuilder::obstaclesMap.width(), 6);
  EXPECT_TRUE(ObstacleController::GetObstacle({2, 3}));
  EXPECT_TRUE(ObstacleController::GetObstacle({4, 1}));
}

TEST(ObstacleController, AFootprintIsMarkedWithOneReRouteOfEveryEnemy) {
  testing::BattlefieldScene level(10, 10);
  level.PlaceTower(8, 2);
  level.AddEnemy(1, 2);
  level.AddEnemy(2, 7);
  level.Frame();
  // The first frame gives each enemy one search, the base for the counts below.
  ASSERT_EQ(Finds(level), (std::vector<std::int64_t>{1, 1}));
  EXPECT_EQ(GridText::FormatRoute(level.finders[0]->path), "1,2 8,2");

  // Cells (4, 2) and (5, 2) lie on the first enemy's straight route. The four points together cost
  // one search per enemy, not four, and it runs inside the call: no frame passes before the
  // checks.
  ObstacleController::SetObstacles({{5, 3}, {5, 2}, {4, 3}, {4, 2}});
  EXPECT_EQ(Finds(level), (std::vector<std::int64_t>{2, 2}));
  for (const Point& p : std::vector<Point>{{5, 3}, {5, 2}, {4, 3}, {4, 2}}) {
    EXPECT_TRUE(ObstacleController::GetObstacle(p));
  }
  EXPECT_NE(GridText::FormatRoute(level.finders[0]->path), "1,2 8,2");  // walks around now

  ObstacleController::ClearObstacles({{5, 3}, {5, 2}, {4, 3}, {4, 2}});
  EXPECT_EQ(Finds(level), (std::vector<std::int64_t>{3, 3}));
  EXPECT_FALSE(ObstacleController::GetObstacle({4, 2}));
  EXPECT_EQ(GridText::FormatRoute(level.finders[0]->path), "1,2 8,2");
}

TEST(ObstacleController, APointOffTheGridStopsTheMarkingQuietly) {
  testing::BattlefieldScene level(10, 10);
  level.AddEnemy(1, 1);
  level.Frame();
  // Points are handled in order and x = 10 is one past the last column. The two cells before it
  // stay marked, with no rollback, and (5, 3) after it is not reached.
  ObstacleController::SetObstacles({{3, 3}, {4, 3}, {10, 3}, {5, 3}});
  EXPECT_TRUE(ObstacleController::GetObstacle({3, 3}));
  EXPECT_TRUE(ObstacleController::GetObstacle({4, 3}));
  EXPECT_FALSE(ObstacleController::GetObstacle({5, 3}));
  EXPECT_EQ(level.finders[0]->findCount(), 1);  // no re-route

  // Clearing follows the same rule: (3, 3) is freed, (-1, 0) stops the call, and (4, 3) keeps its
  // mark.
  ObstacleController::ClearObstacles({{3, 3}, {-1, 0}, {4, 3}});
  EXPECT_FALSE(ObstacleController::GetObstacle({3, 3}));
  EXPECT_TRUE(ObstacleController::GetObstacle({4, 3}));
  EXPECT_EQ(level.finders[0]->findCount(), 1);
}

TEST(ObstacleController, ClearingGivesAWalledInEnemyItsRoute) {
  // Rows are y and columns are x, so the enemy's cell (2, 2) is the hole in the middle of the
  // ring.
  testing::BattlefieldScene level(6, 6,
                                  {
                                      "......",
                                      ".###..",
                                      ".#.#..",
                                      ".###..",
                                      "......",
                                      "......",
                                  });
  level.PlaceTower(5, 5);
  PathFinder* trapped = level.AddEnemy(2, 2);
  level.Frame();
  EXPECT_TRUE(trapped->path.empty());
  // Opens the ring's corner towards the tower. A diagonal step to (3, 3) needs both (3, 2) and (2,
  // 3) free, hence three cells. The re-route must also reach an enemy whose path is empty, or it
  // would stay stuck.
  ObstacleController::ClearObstacles({{3, 3}, {3, 2}, {2, 3}});
  EXPECT_FALSE(trapped->path.empty());
  EXPECT_EQ(trapped->path.back(), Node(5, 5));
}

}  // namespace
}  // namespace gk
