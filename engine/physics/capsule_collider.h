// CapsuleCollider: a segment with a radius; `height` is the full length, caps included, along
// the local axis `direction` (0 = x, 1 = y, 2 = z). The radius takes the larger scale of the
// two other axes, the height the scale of its own axis. A height below twice the radius makes
// a ball.
#pragma once

#include "engine/physics/collider.h"

namespace gk {

class CapsuleCollider : public Collider {
  GK_COMPONENT(CapsuleCollider)
  float radius = 0.5f;  // in the object's local units
  float height = 2.0f;  // end to end, in the object's local units
  int direction = 1;    // local axis of the height: 0 = x, 1 = y, 2 = z

  void Reflect(FieldVisitor& v) override;

  // The world end points of the inner segment, and the world radius, as the queries see them.
  [[nodiscard]] glm::vec3 worldPointA() const;
  [[nodiscard]] glm::vec3 worldPointB() const;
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
  // The point of the inner segment closest to p.
  [[nodiscard]] glm::vec3 ClosestOnSegment(const glm::vec3& p) const;

  mutable glm::vec3 cachedCenterField_{0};  // `center` the cache was made from
  mutable float cachedRadiusField_ = 0;     // `radius` the cache was made from
  mutable float cachedHeightField_ = 0;     // `height` the cache was made from
  mutable int cachedDirectionField_ = -1;   // `direction` the cache was made from
  mutable glm::vec3 a_{0};                  // cached world segment start
  mutable glm::vec3 b_{0};                  // cached world segment end
  mutable float worldRadius_ = 0;           // cached world radius
};

}  // namespace gk
