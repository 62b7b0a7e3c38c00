// Poison: damage ticks at fixed intervals.
#include "game/enemies/poison.h"

namespace gk {

void Poison::Reflect(FieldVisitor& v) {
  Buff::Reflect(v);
  GK_FIELD(v, damage);
  GK_FIELD(v, interval);
}

void Poison::Update() {}
void Poison::Influence() {}

}  // namespace gk
