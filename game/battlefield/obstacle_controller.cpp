// Static obstacles at level start; marking and clearing footprints with one re-route each.
#include "game/battlefield/obstacle_controller.h"

#include "game/battlefield/graph_builder.h"

namespace gk {

void ObstacleController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, staticObstacles);
  GK_FIELD(v, obstacles);
}
void ObstacleController::Start() { InitializeStaticObstacles(); }
void ObstacleController::InitializeStaticObstacles() {}
void ObstacleController::SetObstacle(const Point&) {}
void ObstacleController::SetObstacles(const std::vector<Point>&) {}
bool ObstacleController::GetObstacle(const Point&) { return false; }
void ObstacleController::ClearObstacle(const Point&) {}
void ObstacleController::ClearObstacles(const std::vector<Point>&) {}
bool ObstacleController::Mark(const Point&, bool) { return false; }
void ObstacleController::UpdateAllPaths() {}

}  // namespace gk
