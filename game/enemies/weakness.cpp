// Weakness: lowers four stats for its duration and restores them.
#include "game/enemies/weakness.h"

namespace gk {

void Weakness::Reflect(FieldVisitor& v) {
  Buff::Reflect(v);
  GK_FIELD(v, velocityPercent);
  GK_FIELD(v, agilityPercent);
  GK_FIELD(v, MDefPercent);
  GK_FIELD(v, PDefPercent);
}

void Weakness::Update() {}
void Weakness::Influence() {}
void Weakness::ReturnInitialValues() {}

}  // namespace gk
