// ObstacleController: blocks the level's static obstacles (its own children) when the level
// starts, and marks, clears and reads cells of the shared obstacle map. Marking or clearing a
// footprint makes every living enemy search its route again, once per footprint.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/node.h"

namespace gk {

class ObstacleController : public Component {
  GK_COMPONENT(ObstacleController)

  std::vector<Ref<GameObject>> staticObstacles;  // the direct children, in child order
  std::vector<Ref<GameObject>> obstacles;        // editor list; no operation reads it

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Blocks the cell under every direct child.
  void InitializeStaticObstacles();

  static void SetObstacle(const Point& point);
  // Blocks every point in order, then re-routes every enemy once. Stops quietly at the first
  // point outside the grid (earlier points stay blocked, no re-routing).
  static void SetObstacles(const std::vector<Point>& points);
  // True when the cell is blocked; a cell outside the grid reads as free.
  [[nodiscard]] static bool GetObstacle(const Point& point);
  static void ClearObstacle(const Point& point);
  // Frees every point in order, then re-routes every enemy once; stops like SetObstacles.
  static void ClearObstacles(const std::vector<Point>& points);

 private:
  // Writes one flag; false when the cell lies outside the map.
  static bool Mark(const Point& point, bool blocked);
  // Writes every point in order, then re-routes once; stops quietly at a point off the map.
  static void MarkAll(const std::vector<Point>& points, bool blocked);
  static void UpdateAllPaths();
};

}  // namespace gk
