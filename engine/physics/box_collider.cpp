// BoxCollider: world shape and the oriented box's ray (slab) and overlap tests, worked in the
// box's own frame.
#include "engine/physics/box_collider.h"

#include <cmath>
#include <limits>

namespace gk {

void BoxCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  GK_FIELD(v, size);
}

// The fields are copied first so that ShapeFieldsChanged compares against the values this cache
// was built from.
Bounds BoxCollider::ComputeWorldShape() const {
  cachedCenterField_ = center;
  cachedSizeField_ = size;
  const Placement t = WorldPlacement();
  worldCenter_ = t.Point(center);
  axes_ = glm::mat3_cast(t.rotation);
  // The absolute value keeps half sizes non-negative under a mirrored scale, which the clamp and
  // slab tests rely on: size 2 at scale -3 gives 3.
  halfExtents_ = glm::abs(size * t.lossyScale) * 0.5f;
  return CachedBounds();
}

bool BoxCollider::ShapeFieldsChanged() const {
  return cachedCenterField_ != center || cachedSizeField_ != size;
}

Bounds BoxCollider::CachedBounds() const {
  glm::vec3 e(0);
  // Each box axis adds its reach along the world axes; a unit half-size cube turned 45 degrees
  // about y reaches about 1.414 along x and z.
  for (int axis = 0; axis < 3; ++axis) e += glm::abs(axes_[axis]) * halfExtents_[axis];
  return {worldCenter_ - e, worldCenter_ + e};
}

bool BoxCollider::CachedOverlapsSphere(const glm::vec3& c, float r) const {
  // The axes are a pure rotation, so the transpose is the inverse.
  const glm::vec3 local = glm::transpose(axes_) * (c - worldCenter_);
  const glm::vec3 closest = glm::clamp(local, -halfExtents_, halfExtents_);
  const glm::vec3 d = local - closest;
  return glm::dot(d, d) <= r * r;
}

bool BoxCollider::CachedRaycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                float& distance, glm::vec3& normal) const {
  const glm::mat3 toLocal = glm::transpose(axes_);
  const glm::vec3 o = toLocal * (origin - worldCenter_);
  const glm::vec3 d = toLocal * dir;
  const glm::vec3& h = halfExtents_;
  // The strict test lets a ray starting on a face still hit at distance 0, and a flat box has no
  // inside.
  if (std::abs(o.x) < h.x && std::abs(o.y) < h.y && std::abs(o.z) < h.z) return false;

  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this slab would divide by zero; it misses only if it starts outside the
    // slab.
    if (d[i] == 0) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    float a = (-h[i] - o[i]) / d[i];
    float b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    // The latest entry over the three slabs is where the ray meets the box, and its axis gives the
    // face.
    if (a > tEnter) {
      tEnter = a;
      enterAxis = i;
    }
    tExit = std::min(tExit, b);
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
  distance = tEnter;
  glm::vec3 n(0);
  // The normal opposes the ray: entering along +x hits the -x face.
  n[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
  normal = axes_ * n;
  return true;
}

}  // namespace gk
