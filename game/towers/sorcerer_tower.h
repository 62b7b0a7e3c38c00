// SorcererTower: throws potion bottles that put status effects on every enemy in an area.
// The bottles fly as the tower's children; the throw gives no visible cue.
#pragma once

#include <string>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/animator.h"
#include "game/towers/tower.h"

namespace gk {

class SorcererTower : public Tower {
  GK_COMPONENT(SorcererTower)

  Ref<Animator> sorcererAnimator;  // the sorcerer figure; the throw does not drive it
  Ref<GameObject> attackPosition;  // the launch point
  Prefab bottle;                   // the BottlePotion template
  float AOERadius = 1;             // radius within which the bottle's effects are thrown

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Attack() override;
  [[nodiscard]] const Prefab& ShotTemplate() const override { return bottle; }
  [[nodiscard]] TowerFigures Figures() const override;
  void SetFigures(const TowerFigures& figures) override;

 private:
  // What the shop's upgrades add to the effects the bottles carry; set at Start, not saved.
  float poisonSeconds_ = 0;    // to the poison's duration
  float poisonDamage_ = 0;     // to each poison tick
  float weaknessPercent_ = 0;  // to the weakness's defence fractions
};

}  // namespace gk
