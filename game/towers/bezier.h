// Bezier: the two curve formulas of a projectile's flight, a quadratic Bezier point and the
// middle control point raised to an absolute height.
#pragma once

#include <glm/vec3.hpp>

namespace gk {

class Bezier {
 public:
  Bezier() = default;

  // (1 - t)^2 p1 + 2 (1 - t) t p2 + t^2 p3; t is not clamped.
  [[nodiscard]] static glm::vec3 PointOnBezier(const glm::vec3& p1, const glm::vec3& p2,
                                               const glm::vec3& p3, float t);
  // Halfway between p1 and p2 on the ground plane, at the absolute height h (the ends'
  // heights play no part).
  [[nodiscard]] static glm::vec3 MiddlePoint(const glm::vec3& p1, const glm::vec3& p2, float h);
};

}  // namespace gk
