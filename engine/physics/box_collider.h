// BoxCollider: an oriented box of `size` around `center`, turned with its object. The game's
// ground planes are flat boxes (a size of 0 along y is fine).
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"

namespace gk {

class BoxCollider : public Collider {
  GK_COMPONENT(BoxCollider)
  glm::vec3 size{1};  // edge lengths in the object's local units

  void Reflect(FieldVisitor& v) override;

 protected:
  Bounds ComputeWorldShape() const override;
  [[nodiscard]] bool ShapeFieldsChanged() const override;
  [[nodiscard]] bool CachedOverlapsSphere(const glm::vec3& c, float r) const override;
  [[nodiscard]] bool CachedRaycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                   float& distance, glm::vec3& normal) const override;

 private:
  // The cached world shape's bounds.
  [[nodiscard]] Bounds CachedBounds() const;
  mutable glm::vec3 cachedCenterField_{0};  // `center` the cache was made from
  mutable glm::vec3 cachedSizeField_{0};    // `size` the cache was made from
  mutable glm::vec3 worldCenter_{0};        // cached world centre
  mutable glm::mat3 axes_{1};               // cached world rotation (columns: box axes)
  mutable glm::vec3 halfExtents_{0};        // cached world half sizes along the box axes
};

}  // namespace gk
