// Arrow: the archer's shot. Flies at the enemy's damage point, turning along its curve; on
// arrival it rolls against the enemy's evasion and may hit critically, with a pop-up for a
// miss or a critical hit. Its damage is physical.
#pragma once

#include "game/towers/projectile.h"

namespace gk {

class Arrow : public Projectile {
  GK_COMPONENT(Arrow)

  float damage = 0;            // physical damage of a hit
  float accuarcy = 1;          // upper bound of the hit roll
  float criticalChance = 0;    // 0..1
  float damageMultiplier = 1;  // applied to damage on a critical hit

  void Reflect(FieldVisitor& v) override;
  void FixedUpdate() override;
  void Movement() override;
  void ApplyDamage() override;

  void SetInitialParameters(Enemy* targetValue, float damageValue, float accuarcyValue,
                            float criticalChanceValue, float damageMultiplierValue);
};

}  // namespace gk
