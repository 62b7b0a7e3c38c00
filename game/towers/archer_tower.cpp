// ArcherTower: the "Shot" animation, then an arrow under the tower.
#include "game/towers/archer_tower.h"

#include "game/towers/arrow.h"

namespace gk {

// Fires one arrow at the tower's target and, for a volley above 1, further arrows at other
// enemies. Each arrow is spawned from the template at the launch point and then handed the tower's
// current damage, accuracy and critical values, so a later SetFigures affects only arrows fired
// after it. Each override that extends Tower runs the base version first.
void ArcherTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, archerAnimator);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, arrow);
  GK_FIELD(v, damage);
  GK_FIELD(v, damageMultiplier);
  GK_FIELD(v, criticalChance);
  GK_FIELD(v, accuarcy);
  GK_FIELD(v, volley);
}

std::string ArcherTower::CheckLoaded() const {
  if (std::string problem = Tower::CheckLoaded(); !problem.empty()) return problem;
  // Attack relies on this range: it asks ExtraTargets for volley - 1 enemies, which must not be
  // negative. A volley of 3 means the main arrow plus 2 requested extras.
  if (volley < 1 || volley > 8) {
    return "field \"volley\": expected 1 to 8 arrows a shot, got " + std::to_string(volley);
  }
  return CheckProjectile<Arrow>("arrow", arrow);
}

void ArcherTower::Attack() {
  if (archerAnimator) archerAnimator->Play("Shot");
  Arrow* shot = SpawnProjectile<Arrow>(arrow, LaunchPoint(attackPosition), glm::quat(1, 0, 0, 0),
                                       &transform());
  if (shot)
    shot->SetInitialParameters(target.get(), damage, accuarcy, criticalChance, damageMultiplier);
  // A volley's other arrows fly at the next closest enemies, one each.
  for (Enemy* other : ExtraTargets(volley - 1)) {
    Arrow* extra = SpawnProjectile<Arrow>(arrow, LaunchPoint(attackPosition),
                                          glm::quat(1, 0, 0, 0), &transform());
    if (extra)
      extra->SetInitialParameters(other, damage, accuarcy, criticalChance, damageMultiplier);
  }
}

TowerFigures ArcherTower::Figures() const {
  // Volley is not copied here or in SetFigures, so a round trip through the figures leaves the
  // arrow count alone.
  TowerFigures f = Tower::Figures();
  f.damage = damage;
  f.damageMultiplier = damageMultiplier;
  f.criticalChance = criticalChance;
  f.accuracy = accuarcy;
  return f;
}

void ArcherTower::SetFigures(const TowerFigures& f) {
  Tower::SetFigures(f);
  damage = f.damage;
  damageMultiplier = f.damageMultiplier;
  criticalChance = f.criticalChance;
  accuarcy = f.accuracy;
}

}  // namespace gk
