// RaycastHit: what a ray query found. An empty hit (nothing found) has point, normal and
// distance 0 and no collider.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"

namespace gk {

struct RaycastHit {
  glm::vec3 point{0};      // where the ray entered the shape, in world space
  glm::vec3 normal{0};     // the shape's outward surface normal there (unit length)
  float distance = 0;      // from the ray's origin to `point`
  Ref<Collider> collider;  // empties if the collider is removed later

  [[nodiscard]] GameObject* gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
  }
  [[nodiscard]] Transform* transform() const {
    GameObject* o = gameObject();
    return o ? &o->transform() : nullptr;
  }
  explicit operator bool() const { return !collider.empty(); }
};

}  // namespace gk
