// Static obstacles at level start; marking and clearing footprints with one re-route each.
#include "game/battlefield/obstacle_controller.h"

#include "engine/core/transform.h"
#include "game/battlefield/graph_builder.h"
#include "game/level/game_manager.h"

namespace gk {

void ObstacleController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, staticObstacles);
  GK_FIELD(v, obstacles);
}

void ObstacleController::Start() { InitializeStaticObstacles(); }

void ObstacleController::InitializeStaticObstacles() {
  GraphBuilder::EnsureStarted();
  const auto& children = gameObject()->children();
  staticObstacles.assign(children.size(), nullptr);
  for (std::size_t k = 0; k < children.size(); ++k) {
    GameObject* child = children[k].get();
    staticObstacles[k] = child;
    const Node cell(child->transform().position());
    // Level loading refuses obstacles off the grid; a stray one is skipped, not written.
    Mark(Point(cell.x(), cell.y()), true);
  }
}

void ObstacleController::SetObstacle(const Point& point) {
  if (!Mark(point, true)) return;
  UpdateAllPaths();
}

void ObstacleController::SetObstacles(const std::vector<Point>& points) { MarkAll(points, true); }

bool ObstacleController::GetObstacle(const Point& point) {
  const BoolGrid& map = GraphBuilder::obstaclesMap;
  return map.Contains(point.x(), point.y()) && map.Get(point.x(), point.y());
}

void ObstacleController::ClearObstacle(const Point& point) {
  if (!Mark(point, false)) return;
  UpdateAllPaths();
}

void ObstacleController::ClearObstacles(const std::vector<Point>& points) {
  MarkAll(points, false);
}

void ObstacleController::MarkAll(const std::vector<Point>& points, bool blocked) {
  // Stops at the first cell off the map: the ones before it stay written, and nobody re-routes.
  for (const Point& p : points) {
    if (!Mark(p, blocked)) return;
  }
  UpdateAllPaths();
}

bool ObstacleController::Mark(const Point& point, bool blocked) {
  BoolGrid& map = GraphBuilder::obstaclesMap;
  if (!map.Contains(point.x(), point.y())) return false;
  map.Set(point.x(), point.y(), blocked);
  return true;
}

void ObstacleController::UpdateAllPaths() {
  if (GameManager::current) GameManager::current->UpdateAllPaths();
}

}  // namespace gk
