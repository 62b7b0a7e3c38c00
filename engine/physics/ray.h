// Ray: a half-line in world space, as cameras make them through a screen point and the
// physics world casts them.
#pragma once

#include <glm/glm.hpp>

namespace gk {

struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};  // need not be unit length; queries normalise it

  // The point `distance` units along the (normalised) direction.
  [[nodiscard]] glm::vec3 GetPoint(float distance) const {
    const float len = glm::length(direction);
    return len > 0 ? origin + direction / len * distance : origin;
  }
};

}  // namespace gk
