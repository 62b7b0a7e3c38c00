// CapsuleCollider: world shape and the capsule's ray and overlap tests (the body as a
// cylinder around the inner segment, the caps as balls at its ends).
#include "engine/physics/capsule_collider.h"

#include <cmath>

namespace gk {
namespace {

// Entry distance of a ray (unit direction) into a ball, from outside; false on a miss.
bool RayBall(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  // With a unit direction the hit solves t*t + 2*b*t + cc = 0. From 5 units away, aimed at the
  // centre of a ball of radius 1, b = -5 and cc = 24, so disc = 1 and t = 4.
  const float cc = glm::dot(m, m) - r * r;
  // Outside the ball and heading away from it, so both roots lie behind the origin.
  if (cc > 0 && b > 0) return false;
  const float disc = b * b - cc;
  if (disc < 0) return false;
  t = std::max(-b - std::sqrt(disc), 0.0f);
  return true;
}

}  // namespace

void CapsuleCollider::Reflect(FieldVisitor& v) {
  Collider::Reflect(v);
  GK_FIELD(v, radius);
  GK_FIELD(v, height);
  GK_FIELD(v, direction);
}

glm::vec3 CapsuleCollider::worldPointA() const {
  (void)bounds();  // brings the cache up to date
  return a_;
}

glm::vec3 CapsuleCollider::worldPointB() const {
  (void)bounds();
  return b_;
}

float CapsuleCollider::worldRadius() const {
  (void)bounds();
  return worldRadius_;
}

Bounds CapsuleCollider::ComputeWorldShape() const {
  cachedCenterField_ = center;
  cachedRadiusField_ = radius;
  cachedHeightField_ = height;
  cachedDirectionField_ = direction;
  const int axis = direction >= 0 && direction <= 2 ? direction : 1;  // bad data: upright
  const Placement t = WorldPlacement();
  const glm::vec3 s = glm::abs(t.lossyScale);
  // The cross-section stays round under uneven scale by taking the larger of the two scales across
  // the axis: scale (2, 1, 3) with an upright capsule uses 3.
  const float other = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  worldRadius_ = std::abs(radius) * other;
  // The height includes both caps, so height 2 and radius 0.5 at scale 1 leave 0.5 on each side of
  // the centre. A height below the diameter gives 0, and the capsule becomes a ball.
  const float halfLength = std::max(std::abs(height) * s[axis] * 0.5f - worldRadius_, 0.0f);
  glm::vec3 localAxis(0);
  localAxis[axis] = 1;
  const glm::vec3 worldAxis = t.rotation * localAxis;
  const glm::vec3 c = t.Point(center);
  a_ = c - worldAxis * halfLength;
  b_ = c + worldAxis * halfLength;
  return CachedBounds();
}

bool CapsuleCollider::ShapeFieldsChanged() const {
  return cachedCenterField_ != center || cachedRadiusField_ != radius ||
         cachedHeightField_ != height || cachedDirectionField_ != direction;
}

Bounds CapsuleCollider::CachedBounds() const {
  const glm::vec3 r(worldRadius_);
  return {glm::min(a_, b_) - r, glm::max(a_, b_) + r};
}

glm::vec3 CapsuleCollider::ClosestOnSegment(const glm::vec3& p) const {
  const glm::vec3 ab = b_ - a_;
  const float len2 = glm::dot(ab, ab);
  // Both end points coincide when the capsule is a ball; returning here avoids dividing by zero.
  if (len2 <= 0) return a_;
  const float u = glm::clamp(glm::dot(p - a_, ab) / len2, 0.0f, 1.0f);
  return a_ + ab * u;
}

bool CapsuleCollider::CachedOverlapsSphere(const glm::vec3& c, float r) const {
  const glm::vec3 d = c - ClosestOnSegment(c);
  // The sphere touches the capsule when its centre is within the sum of both radii of the segment;
  // squared lengths save a root.
  const float reach = r + worldRadius_;
  return glm::dot(d, d) <= reach * reach;
}

bool CapsuleCollider::CachedRaycast(const glm::vec3& origin, const glm::vec3& dir,
                                    float maxDistance, float& distance, glm::vec3& normal) const {
  const float r = worldRadius_;
  {
    const glm::vec3 d = origin - ClosestOnSegment(origin);
    if (glm::dot(d, d) < r * r) return false;  // starts inside
  }
  bool found = false;
  float best = maxDistance;
  // Keeps the nearest hit so far. Since best starts at maxDistance, the same test also rejects
  // hits out of range or behind the origin.
  auto take = [&](float t) {
    if (t >= 0 && t <= best) {
      best = t;
      found = true;
    }
  };

  // The body: the cylinder around the segment, between the segment's end planes.
  const glm::vec3 ba = b_ - a_;
  const float baba = glm::dot(ba, ba);
  if (baba > 0) {
    const glm::vec3 oa = origin - a_;
    const float bard = glm::dot(ba, dir);
    const float baoa = glm::dot(ba, oa);
    const float k2 = baba - bard * bard;  // 0 when the ray runs along the axis
    // The limit is relative to baba because k2 scales with it. A ray nearly along the axis skips
    // the division by a tiny k2 and is left to the caps.
    if (k2 > 1e-9f * baba) {
      // Coefficients of k2*t*t + 2*k1*t + k0 = 0, all multiplied by baba so that the axis need not
      // be normalised.
      const float k1 = baba * glm::dot(oa, dir) - baoa * bard;
      const float k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
      const float h = k1 * k1 - k2 * k0;
      if (h >= 0) {
        const float t = (-k1 - std::sqrt(h)) / k2;
        // Position along the axis times baba: 0 is the plane through a_, baba the one through b_.
        // Hits beyond either belong to the caps.
        const float y = baoa + t * bard;
        if (y >= 0 && y <= baba) take(t);
      }
    }
  }
  // The caps.
  float t = 0;
  // Whole balls are tested, since their inner halves lie within the body and a ray from outside
  // meets the true surface no later.
  if (RayBall(origin, dir, a_, r, t)) take(t);
  if (baba > 0 && RayBall(origin, dir, b_, r, t)) take(t);
  if (!found) return false;

  distance = best;
  const glm::vec3 p = origin + dir * best;
  // Pointing away from the nearest segment point gives the right normal for body and caps alike.
  const glm::vec3 n = p - ClosestOnSegment(p);
  const float len = glm::length(n);
  // With a zero radius the hit can lie on the segment itself, leaving no direction to normalise,
  // so the normal faces back along the ray.
  normal = len > 0 ? n / len : -dir;
  return true;
}

}  // namespace gk
