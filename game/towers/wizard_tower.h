// WizardTower: casts fireballs, which start turned like the tower and fly on after it is
// upgraded or removed.
#pragma once

#include <string>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/animator.h"
#include "game/towers/tower.h"

namespace gk {

class WizardTower : public Tower {
  GK_COMPONENT(WizardTower)

  Ref<Animator> wizardAnimator;    // the wizard figure; plays "Shot" on every attack
  Ref<GameObject> attackPosition;  // the launch point
  Prefab fireball;                 // the Fireball template
  float damage = 10;               // damage of one fireball
  float damageMultiplier = 2;      // factor of a critical hit
  float criticalChance = 0.1f;     // 0..1
  int forks = 0;                   // more fireballs a shot splits into, each at another enemy
  float forkDamage = 0.5f;         // their damage, as a share of the first one's

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Attack() override;
  [[nodiscard]] const Prefab& ShotTemplate() const override { return fireball; }
  [[nodiscard]] TowerFigures Figures() const override;
  void SetFigures(const TowerFigures& figures) override;
};

}  // namespace gk
