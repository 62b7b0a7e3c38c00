// ArcherTower: shoots arrows (physical damage, an evasion roll, critical hits). The arrows
// fly as the tower's children and vanish with it when it is upgraded or removed.
#pragma once

#include <string>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/animator.h"
#include "game/towers/tower.h"

namespace gk {

class ArcherTower : public Tower {
  GK_COMPONENT(ArcherTower)

  Ref<Animator> archerAnimator;    // the archer figure; plays "Shot" on every attack
  Ref<GameObject> attackPosition;  // the launch point
  Prefab arrow;                    // the Arrow template
  float damage = 10;               // physical damage of one arrow
  float damageMultiplier = 2;      // factor of a critical hit
  float criticalChance = 0.1f;     // 0..1
  float accuarcy = 1;              // upper bound of the arrow's hit roll
  int volley = 1;                  // arrows a shot looses, each at another enemy in range

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Attack() override;
  [[nodiscard]] const Prefab& ShotTemplate() const override { return arrow; }
  [[nodiscard]] TowerFigures Figures() const override;
  void SetFigures(const TowerFigures& figures) override;
};

}  // namespace gk
