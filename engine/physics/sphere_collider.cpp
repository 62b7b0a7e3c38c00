// SphereCollider: world shape and the ball's ray and overlap tests.
#include "engine/physics/sphere_collider.h"

#include <cmath>

namespace gk {

// Turns the local centre and radius into a world-space ball kept in mutable fields, which the
// overlap and ray tests read. ComputeWorldShape fills them; the public getters call bounds()
// first, but the Cached methods do not, so they need a current cache.
void SphereCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  GK_FIELD(v, radius);
}

glm::vec3 SphereCollider::worldCenter() const {
  (void)bounds();  // brings the cache up to date
  return worldCenter_;
}

float SphereCollider::worldRadius() const {
  (void)bounds();
  return worldRadius_;
}

Bounds SphereCollider::ComputeWorldShape() const {
  cachedCenterField_ = center;
  cachedRadiusField_ = radius;
  const Placement t = WorldPlacement();
  const glm::vec3 s = glm::abs(t.lossyScale);
  worldCenter_ = t.Point(center);
  // Absolute values keep the radius non-negative under mirroring: radius 0.5 with scale (1, -3, 2)
  // gives 1.5.
  worldRadius_ = std::abs(radius) * std::max(s.x, std::max(s.y, s.z));
  return CachedBounds();
}

bool SphereCollider::ShapeFieldsChanged() const {
  return cachedCenterField_ != center || cachedRadiusField_ != radius;
}

Bounds SphereCollider::CachedBounds() const {
  return {worldCenter_ - glm::vec3(worldRadius_), worldCenter_ + glm::vec3(worldRadius_)};
}

bool SphereCollider::CachedOverlapsSphere(const glm::vec3& c, float r) const {
  const glm::vec3 d = c - worldCenter_;
  const float reach = r + worldRadius_;
  // Balls that just touch count as overlapping.
  return glm::dot(d, d) <= reach * reach;
}

bool SphereCollider::CachedRaycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                   float& distance, glm::vec3& normal) const {
  const glm::vec3 m = origin - worldCenter_;
  const float b = glm::dot(m, dir);
  const float c = glm::dot(m, m) - worldRadius_ * worldRadius_;
  if (c < 0) return false;  // starts inside
  if (b > 0) return false;  // outside and pointing away
  // For a unit-length dir, hits solve t*t + 2*b*t + c = 0. Radius 1, starting 3 away and aimed at
  // the centre: b = -3, c = 8, disc = 1, t = 2.
  const float disc = b * b - c;
  if (disc < 0) return false;
  const float t = std::max(-b - std::sqrt(disc), 0.0f);
  if (t > maxDistance) return false;
  distance = t;
  // A zero radius would divide by zero, so the normal faces back along the ray.
  normal = worldRadius_ > 0 ? (origin + dir * t - worldCenter_) / worldRadius_ : -dir;
  return true;
}

}  // namespace gk
