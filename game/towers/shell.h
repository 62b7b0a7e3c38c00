// Shell: the mortar's shot. Lobbed at a point scattered beyond the enemy's position; on
// arrival it damages every enemy within its blast, fully at the centre and falling linearly
// to nothing at the rim.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "game/towers/projectile.h"

namespace gk {

class Collider;

class Shell : public Projectile {
  GK_COMPONENT(Shell)

  float AOERadius = 1;       // blast radius
  float damage = 0;          // damage at the centre of the blast
  float scatter = 0;         // largest offset of the aim point per horizontal axis
  glm::vec3 damagePoint{0};  // centre of the blast
  glm::vec3 randomPos{0};    // offset of the aim point from the enemy's position
  std::vector<Prefab> buffs;  // effects thrown on every enemy the blast reaches (a quake's slow)

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void FixedUpdate() override;
  void Movement() override;
  void ApplyDamage() override;

  void SetInitialParameters(Enemy* targetValue, float damageValue, float AOERadiusValue);

  // The blast's damage at `dist` from its centre; 0 beyond the rim or for a blast of no size.
  [[nodiscard]] static float BlastDamage(float dist, float damage, float AOERadius);
};

}  // namespace gk
