// BottlePotion: the sorcerer's shot. Lobbed, spinning, at a point scattered beyond the
// enemy's position; on arrival it throws each of its status effects on every enemy whose
// collider touches its area.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "game/towers/projectile.h"

namespace gk {

class Buff;

class BottlePotion : public Projectile {
  GK_COMPONENT(BottlePotion)

  static constexpr float kSpinDegrees = 15;  // turn about its own right axis, per step

  std::vector<Prefab> buffs;    // status-effect templates thrown on every enemy in the area
  float AOERadius = 1;          // radius of the area
  float scatter = 0;            // largest offset of the aim point per horizontal axis
  glm::vec3 influencePoint{0};  // centre of the area
  glm::vec3 randomPos{0};       // offset of the aim point from the enemy's position

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void FixedUpdate() override;
  void Movement() override;
  void ApplyDamage() override;

  void SetInitialParameters(Enemy* targetValue, float AOERadiusValue);
  // Strengthens the effects this bottle throws (the shop's sorcerer upgrades): seconds added to
  // a poison's duration and damage to each of its ticks, and a fraction added to each of a
  // weakness's four fractions (held to 1).
  void SetBrew(float poisonSeconds, float poisonDamage, float weaknessPercent);

 private:
  // Adds the brew to an effect just applied by this bottle (nullptr: none was).
  void Strengthen(Buff* applied) const;

  float poisonSeconds_ = 0;  // see SetBrew
  float poisonDamage_ = 0;
  float weaknessPercent_ = 0;
};

}  // namespace gk
