// Fireball: the wizard's shot. Flies at the enemy's damage point like an arrow but never
// misses; it may hit critically, without a pop-up.
#pragma once

#include "game/towers/projectile.h"

namespace gk {

class Fireball : public Projectile {
  GK_COMPONENT(Fireball)

  float damage = 0;            // damage of a hit
  float criticalChance = 0;    // 0..1
  float damageMultiplier = 1;  // applied to damage on a critical hit

  void Reflect(FieldVisitor& v) override;
  void FixedUpdate() override;
  void Movement() override;
  void ApplyDamage() override;

  void SetInitialParameters(Enemy* targetValue, float damageValue, float criticalChanceValue,
                            float damageMultiplierValue);
};

}  // namespace gk
