// Fireball: aim at the damage point and a critical hit without a miss.
#include "game/towers/fireball.h"

#include "engine/core/context.h"

namespace gk {

void Fireball::Reflect(FieldVisitor& v) {
  Projectile::Reflect(v);
  GK_FIELD(v, damage);
  GK_FIELD(v, criticalChance);
  GK_FIELD(v, damageMultiplier);
}

void Fireball::SetInitialParameters(Enemy* targetValue, float damageValue,
                                    float criticalChanceValue, float damageMultiplierValue) {
  target = targetValue;
  damage = damageValue;
  criticalChance = criticalChanceValue;
  damageMultiplier = damageMultiplierValue;
  startPos = transform().position();
  endPos = targetValue ? DamagePointOf(*targetValue) : startPos;
}

void Fireball::FixedUpdate() {
  if (TargetAlive()) endPos = DamagePointOf(*target);
  Movement();
}

void Fireball::Movement() { AimedFlight(); }

void Fireball::ApplyDamage() {
  float d = damage;
  const float r = context().random().Range(0.0f, 1.0f);
  if (r < criticalChance) d *= damageMultiplier;
  // Passed as the physical part: the enemy's physical defence reduces it.
  target->TakeDamage(d, 0, source);
}

}  // namespace gk
