// Bounds: an axis-aligned box in world space, the broad shape every collider reports to the
// physics world's grid.
#pragma once

#include <glm/glm.hpp>
#include <utility>  // Required for: std::swap

namespace gk {

struct Bounds {
  glm::vec3 min{0};
  glm::vec3 max{0};

  [[nodiscard]] glm::vec3 center() const { return (min + max) * 0.5f; }
  [[nodiscard]] glm::vec3 size() const { return max - min; }
  // Squared distance from a point to the box (0 inside).
  [[nodiscard]] float SqrDistance(const glm::vec3& p) const {
    const glm::vec3 d = glm::max(glm::max(min - p, p - max), glm::vec3(0));
    return glm::dot(d, d);
  }
  // The entry distance of a ray (unit direction) within [0, maxDistance], or false. A ray that
  // starts inside enters at 0.
  [[nodiscard]] bool IntersectRay(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                  float& enter) const {
    float t0 = 0;
    float t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
      if (dir[i] == 0) {
        if (origin[i] < min[i] || origin[i] > max[i]) return false;
        continue;
      }
      const float inv = 1.0f / dir[i];
      float a = (min[i] - origin[i]) * inv;
      float b = (max[i] - origin[i]) * inv;
      if (a > b) std::swap(a, b);
      if (a > t0) t0 = a;
      if (b < t1) t1 = b;
      if (t0 > t1) return false;
    }
    enter = t0;
    return true;
  }
};

}  // namespace gk
