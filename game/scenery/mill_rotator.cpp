// MillRotator: one turn step per physics step.
#include "game/scenery/mill_rotator.h"

#include "engine/core/transform.h"

namespace gk {

void MillRotator::Reflect(FieldVisitor& v) { GK_FIELD(v, speed); }

void MillRotator::FixedUpdate() {
  // The object's world right direction, taken as Euler angles about its own axes: for sails
  // whose right is the world x axis, `speed` degrees about that axis, the negative way.
  Transform& t = transform();
  t.Rotate(-speed * t.right(), Transform::Space::kSelf);
}

}  // namespace gk
