// Bezier: evaluated in the order that keeps flights repeatable to the last bit.
#include "game/towers/bezier.h"

namespace gk {

glm::vec3 Bezier::PointOnBezier(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                                float t) {
  const float a = 1 - t;
  const float b = (a + a) * t;
  return b * p2 + a * a * p1 + t * t * p3;
}

glm::vec3 Bezier::MiddlePoint(const glm::vec3& p1, const glm::vec3& p2, float h) {
  return {(p1.x + p2.x) * 0.5f, h, (p1.z + p2.z) * 0.5f};
}

}  // namespace gk
