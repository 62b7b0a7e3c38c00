// The building rectangle's test.
#include "game/battlefield/restricted_area.h"

#include "engine/render/debug_draw.h"

namespace gk {

void RestrictedArea::Reflect(FieldVisitor& v) {
  GK_FIELD(v, pointA);
  GK_FIELD(v, pointB);
}

bool RestrictedArea::PointIsOutsideInvalidArea(const std::vector<Point>& points) const {
  if (points.empty()) return true;
  // The first point is the footprint's cell with the largest x and y, so raising the lower
  // bounds by one cell tests all four cells at once.
  const float x = static_cast<float>(points.front().x());
  const float y = static_cast<float>(points.front().y());
  const bool inside = x >= pointA.x + 1 && y >= pointA.z + 1 && x <= pointB.x && y <= pointB.z;
  return !inside;  // written this way, a corner that is not a number refuses too
}

void RestrictedArea::LateUpdate() { DrawGizmos(); }

void RestrictedArea::DrawGizmos() const {
  if (!gameObject()) return;
  DebugDraw& overlay = DebugDraw::Of(context());
  if (!overlay.enabled()) return;
  overlay.DrawQuad(pointA, {pointA.x, pointB.y, pointB.z}, pointB, {pointB.x, pointB.y, pointA.z},
                   glm::vec4(0, 1, 0, 0.1f));
}

}  // namespace gk
