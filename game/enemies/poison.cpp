// Poison: damage ticks at fixed intervals, ignoring the victim's defences.
#include "game/enemies/poison.h"

#include "engine/core/scene.h"

namespace gk {

void Poison::Reflect(FieldVisitor& v) {
  Buff::Reflect(v);
  GK_FIELD(v, damage);
  GK_FIELD(v, interval);
}

void Poison::Update() {
  if (!isActive) return;
  duration -= time().deltaTime();
  const float now = time().time();
  if (now >= nextInfluence) {
    Influence();
    nextInfluence = now + interval;
  }
  if (duration <= 0) Deactivate();
}

void Poison::Influence() {
  if (victim) victim->TakeDamage(damage, source);
}

}  // namespace gk
