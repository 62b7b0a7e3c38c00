// The building rectangle's test.
#include "game/battlefield/restricted_area.h"

namespace gk {

void RestrictedArea::Reflect(FieldVisitor& v) {
  GK_FIELD(v, pointA);
  GK_FIELD(v, pointB);
}
bool RestrictedArea::PointIsOutsideInvalidArea(const std::vector<Point>&) const { return true; }
void RestrictedArea::DrawGizmos() const {}

}  // namespace gk
