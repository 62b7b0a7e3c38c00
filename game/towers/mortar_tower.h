// MortarTower: lobs shells that damage an area; a muzzle effect marks every shot.
#pragma once

#include <string>

#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/towers/tower.h"

namespace gk {

class MortarTower : public Tower {
  GK_COMPONENT(MortarTower)

  Ref<ParticleSystem> shotEffect;  // the muzzle effect, played on every shot
  Ref<GameObject> attackPosition;  // the launch point
  Prefab shell;                    // the Shell template
  float damage = 10;               // damage at the centre of the blast
  float AOERadius = 1;             // blast radius

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Attack() override;
  [[nodiscard]] const Prefab& ShotTemplate() const override { return shell; }
  [[nodiscard]] TowerFigures Figures() const override;
  void SetFigures(const TowerFigures& figures) override;
};

}  // namespace gk
