// CheckBattlefield: what a level's battlefield must satisfy before the level may run: the
// building rectangle, the main tower's check points, the static obstacles and every Obstacle
// lie on the grid. So no footprint the rectangle allows, and no cell a level marks, can fall
// outside the obstacle map. The level's load check calls it next to its own checks.
#pragma once

#include <string>

namespace gk {

class Scene;

// "" when the scene has no grid (not a level) or its battlefield is sound; otherwise one
// message naming the object, the component, the field and what was expected.
[[nodiscard]] std::string CheckBattlefield(const Scene& scene);

}  // namespace gk
