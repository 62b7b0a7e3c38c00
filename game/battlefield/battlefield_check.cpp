// The battlefield's part of the level check.
#include "game/battlefield/battlefield_check.h"

#include <cmath>
#include <sstream>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/restricted_area.h"

namespace gk {

namespace {

// Builds the opening of an error message and ends it with ": ", so callers append the offending
// value and the reason straight after it.
std::string Where(const Scene& scene, const GameObject& object, const char* component,
                  const std::string& field) {
  return scene.name() + ": object \"" + object.name() + "\", component \"" + component +
         "\", field \"" + field + "\": ";
}

std::string Vec(const glm::vec3& v) {
  std::ostringstream out;
  out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return out.str();
}

// Width counts cells along world x and height counts them along world z, so the last valid cell is
// (width - 1, height - 1).
struct GridBounds {
  int width;
  int height;
  [[nodiscard]] std::string Describe() const {
    return "the " + std::to_string(width) + " x " + std::to_string(height) + " grid (x 0.." +
           std::to_string(width - 1) + ", z 0.." + std::to_string(height - 1) + ")";
  }
  // The cell a world position falls into lies on the grid.
  [[nodiscard]] bool HoldsCellOf(const glm::vec3& world) const {
    // A NaN or infinite coordinate falls in no cell, so it is turned away before a Node is made
    // from it. The world y is ignored, so height above the ground never matters.
    if (!std::isfinite(world.x) || !std::isfinite(world.z)) return false;
    const Node cell(world);
    return cell.x() >= 0 && cell.x() < width && cell.y() >= 0 && cell.y() < height;
  }
};

// Returns the first fault found in the area's corners, or an empty string when both pass.
std::string CheckArea(const Scene& scene, const RestrictedArea& area, const GridBounds& grid) {
  const GameObject& object = *area.gameObject();
  for (const auto& [name, corner] :
       {std::pair{"pointA", area.pointA}, std::pair{"pointB", area.pointB}}) {
    // This has to come before the range tests: every comparison with NaN is false, so a NaN corner
    // would slip through them both.
    if (!std::isfinite(corner.x) || !std::isfinite(corner.z)) {
      return Where(scene, object, "RestrictedArea", name) + Vec(corner) + " is not a position";
    }
  }
  // Footprints the rectangle allows cover x from pointA.x to pointB.x (z likewise).
  if (area.pointA.x < 0 || area.pointA.z < 0) {
    return Where(scene, object, "RestrictedArea", "pointA") + Vec(area.pointA) +
           " lets towers stand outside " + grid.Describe();
  }
  // The limit is the last cell's index, not the grid's size: on a grid 20 wide, a pointB.x of 19
  // passes and 19.5 is refused.
  if (area.pointB.x > static_cast<float>(grid.width - 1) ||
      area.pointB.z > static_cast<float>(grid.height - 1)) {
    return Where(scene, object, "RestrictedArea", "pointB") + Vec(area.pointB) +
           " lets towers stand outside " + grid.Describe();
  }
  return {};
}

// An unset reference is reported first, because the position and name used below are read through
// it.
std::string CheckPoint(const Scene& scene, const MainTower& tower, const char* field,
                       const Ref<GameObject>& point, const GridBounds& grid) {
  if (!point) return Where(scene, *tower.gameObject(), "MainTower", field) + "expected an object";
  const glm::vec3 at = point->transform().position();
  if (!grid.HoldsCellOf(at)) {
    return Where(scene, *tower.gameObject(), "MainTower", field) + "\"" + point->name() + "\" at " +
           Vec(at) + " lies outside " + grid.Describe();
  }
  return {};
}

}  // namespace

// Stops at the first fault and returns its message; an empty string means that nothing was found.
std::string CheckBattlefield(const Scene& scene) {
  const GraphBuilder* builder = scene.FindObjectOfType<GraphBuilder>();
  // Without a GraphBuilder there is no grid to measure against, so the scene passes.
  if (!builder) return {};
  // The limits come from the clamped size, so a raw gridSize that ClampSize alters is not what
  // positions are held to.
  const GridBounds grid{GraphBuilder::ClampSize(builder->gridSize.x),
                        GraphBuilder::ClampSize(builder->gridSize.y)};
  for (const RestrictedArea* area : scene.FindObjectsOfType<RestrictedArea>()) {
    if (std::string error = CheckArea(scene, *area, grid); !error.empty()) return error;
  }
  for (const MainTower* tower : scene.FindObjectsOfType<MainTower>()) {
    if (std::string error = CheckPoint(scene, *tower, "start", tower->start, grid); !error.empty())
      return error;
    if (std::string error = CheckPoint(scene, *tower, "end", tower->end, grid); !error.empty())
      return error;
  }
  for (const ObstacleController* controller : scene.FindObjectsOfType<ObstacleController>()) {
    const auto& children = controller->gameObject()->children();
    // Only direct children are visited, and k, counted from 0, becomes the index in the message,
    // which names both controller and child.
    for (std::size_t k = 0; k < children.size(); ++k) {
      const glm::vec3 at = children[k]->transform().position();
      if (!grid.HoldsCellOf(at)) {
        return Where(scene, *controller->gameObject(), "ObstacleController",
                     "staticObstacles[" + std::to_string(k) + "]") +
               "\"" + children[k]->name() + "\" at " + Vec(at) + " lies outside " + grid.Describe();
      }
    }
  }
  // An obstacle that is also a controller's child has already passed the loop above, so a
  // misplaced one is reported there, under its controller.
  for (const Obstacle* obstacle : scene.FindObjectsOfType<Obstacle>()) {
    const glm::vec3 at = obstacle->gameObject()->transform().position();
    if (!grid.HoldsCellOf(at)) {
      return Where(scene, *obstacle->gameObject(), "Obstacle", "position") + Vec(at) +
             " lies outside " + grid.Describe();
    }
  }
  return {};
}

}  // namespace gk
