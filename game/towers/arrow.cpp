// Arrow: aim at the damage point, the evasion roll and the critical hit.
#include "game/towers/arrow.h"

#include "engine/core/context.h"
#include "game/level/ui_controller.h"

namespace gk {

// Carries the tower's numbers to an enemy and settles on arrival whether it misses, hits or hits
// critically. SetInitialParameters must follow the spawn, since it takes the start point from the
// current position. FixedUpdate then re-aims before each move while the target lives; afterwards
// endPos keeps the last aim.
void Arrow::Reflect(FieldVisitor& v) {
  Projectile::Reflect(v);
  GK_FIELD(v, damage);
  GK_FIELD(v, accuarcy);
  GK_FIELD(v, criticalChance);
  GK_FIELD(v, damageMultiplier);
}

void Arrow::SetInitialParameters(Enemy* targetValue, float damageValue, float accuarcyValue,
                                 float criticalChanceValue, float damageMultiplierValue) {
  target = targetValue;
  damage = damageValue;
  accuarcy = accuarcyValue;
  criticalChance = criticalChanceValue;
  damageMultiplier = damageMultiplierValue;
  startPos = transform().position();
  endPos = targetValue ? DamagePointOf(*targetValue) : startPos;
}

void Arrow::FixedUpdate() {
  if (TargetAlive()) endPos = DamagePointOf(*target);
  Movement();
}

void Arrow::Movement() { AimedFlight(); }

void Arrow::ApplyDamage() {
  Enemy& enemy = *target;
  float d = damage;
  // Both rolls are drawn before the outcome is known, so a miss takes as many numbers from the
  // run's generator as a hit.
  Random& random = context().random();
  const float r1 = random.Range(0.0f, 1.0f);
  const float r2 = random.Range(0.0f, accuarcy);
  UIController* hud = UIController::current.get();
  // With accuarcy 1 and Agility 0.3, a roll of 0.5 hits and 0.2 misses; a tie misses too.
  if (r2 > enemy.Agility()) {
    if (r1 < criticalChance) {
      if (hud) hud->CriticalMessage(enemy.Position());
      d *= damageMultiplier;
    }
    enemy.TakeDamage(d, 0, source);
    return;
  }
  if (hud) hud->MissingMessage(enemy.Position());
}

}  // namespace gk
