// SphereCollider: a ball of `radius` around `center`. Under a non-uniform scale the ball keeps
// its roundness and takes the largest of the three scale factors.
#pragma once

#include "engine/physics/collider.h"

namespace gk {

class SphereCollider : public Collider {
  GK_COMPONENT(SphereCollider)
  float radius = 0.5f;  // in the object's local units

  void Reflect(FieldVisitor& v) override;

  // The world centre and radius, as the queries see them now.
  [[nodiscard]] glm::vec3 worldCenter() const;
  [[nodiscard]] float worldRadius() const;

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
  mutable float cachedRadiusField_ = 0;     // `radius` the cache was made from
  mutable glm::vec3 worldCenter_{0};        // cached world centre
  mutable float worldRadius_ = 0;           // cached world radius
};

}  // namespace gk
