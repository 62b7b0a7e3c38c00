// MortarTower: the muzzle effect, then a shell at the top level.
#include "game/towers/mortar_tower.h"

#include "game/towers/shell.h"

namespace gk {

// Plays the muzzle effect and launches a shell that takes the target, damage and blast radius with
// it. Those values are handed over at launch, so SetFigures affects later shots only.
void MortarTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, shotEffect);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, shell);
  GK_FIELD(v, damage);
  GK_FIELD(v, AOERadius);
}

std::string MortarTower::CheckLoaded() const {
  if (std::string problem = Tower::CheckLoaded(); !problem.empty()) return problem;
  // The negated test also refuses a NaN radius.
  if (!(AOERadius >= 0)) return "field \"AOERadius\": expected a radius of 0 or more";
  return CheckProjectile<Shell>("shell", shell);
}

void MortarTower::Attack() {
  if (shotEffect) shotEffect->Play();
  // No parent is passed, unlike the archer's arrow, so the shell is not tied to the tower as its
  // child.
  Shell* shot =
      SpawnProjectile<Shell>(shell, LaunchPoint(attackPosition), glm::quat(1, 0, 0, 0), nullptr);
  if (shot) shot->SetInitialParameters(target.get(), damage, AOERadius);
}

TowerFigures MortarTower::Figures() const {
  TowerFigures f = Tower::Figures();
  f.damage = damage;
  f.AOERadius = AOERadius;
  return f;
}

void MortarTower::SetFigures(const TowerFigures& f) {
  Tower::SetFigures(f);
  damage = f.damage;
  AOERadius = f.AOERadius;
}

}  // namespace gk
