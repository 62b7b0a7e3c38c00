// Poison: damage ticks at fixed intervals, ignoring the victim's defences.
#include "game/enemies/poison.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace gk {

void Poison::Reflect(FieldVisitor& v) {
  Buff::Reflect(v);
  GK_FIELD(v, damage);
  GK_FIELD(v, interval);
  GK_FIELD(v, maxStacks);
}

void Poison::Update() {
  if (!isActive) return;
  // Taken in the first step, after the tower that threw it has strengthened it.
  if (fullDuration <= 0) fullDuration = duration;
  duration -= time().deltaTime();
  const float now = time().time();
  if (now >= nextInfluence) {
    Influence();
    nextInfluence = now + interval;
  }
  if (duration <= 0) Deactivate();
}

void Poison::Influence() {
  if (victim) victim->TakeDamage(damage * static_cast<float>(stacks), source);
}

bool Poison::Restack() {
  if (maxStacks <= 1) return false;
  stacks = std::min(stacks + 1, maxStacks);
  if (fullDuration > 0) duration = std::max(duration, fullDuration);
  return true;
}

}  // namespace gk
