// SorcererTower: a potion bottle under the tower, with no cue.
#include "game/towers/sorcerer_tower.h"

#include "game/towers/bottle_potion.h"

namespace gk {

// Launches a potion bottle at the tower's target and hands it the splash radius and the brew
// bonuses. The bonuses stay at zero until the base tower's Start passes upgraded figures to
// SetFigures, and each later Attack copies them into its new bottle.
void SorcererTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, sorcererAnimator);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, bottle);
  GK_FIELD(v, AOERadius);
}

std::string SorcererTower::CheckLoaded() const {
  if (std::string problem = Tower::CheckLoaded(); !problem.empty()) return problem;
  if (!(AOERadius >= 0)) return "field \"AOERadius\": expected a radius of 0 or more";
  return CheckProjectile<BottlePotion>("bottle", bottle);
}

void SorcererTower::Attack() {
  BottlePotion* shot = SpawnProjectile<BottlePotion>(bottle, LaunchPoint(attackPosition),
                                                     glm::quat(1, 0, 0, 0), &transform());
  // An empty bottle template passes the load check, so a throw without a shot is a normal case.
  if (!shot) return;
  shot->SetInitialParameters(target.get(), AOERadius);
  shot->SetBrew(poisonSeconds_, poisonDamage_, weaknessPercent_);
}

TowerFigures SorcererTower::Figures() const {
  TowerFigures f = Tower::Figures();
  f.AOERadius = AOERadius;
  f.poisonSeconds = poisonSeconds_;
  f.poisonDamage = poisonDamage_;
  f.weaknessPercent = weaknessPercent_;
  return f;
}

// Mirrors Figures: a value carried by only one of the two would lose its upgrade on the way
// through.
void SorcererTower::SetFigures(const TowerFigures& f) {
  Tower::SetFigures(f);
  AOERadius = f.AOERadius;
  poisonSeconds_ = f.poisonSeconds;
  poisonDamage_ = f.poisonDamage;
  weaknessPercent_ = f.weaknessPercent;
}

}  // namespace gk
