// ArcherTower: the "Shot" animation, then an arrow under the tower.
#include "game/towers/archer_tower.h"

#include "game/towers/arrow.h"

namespace gk {

void ArcherTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, archerAnimator);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, arrow);
  GK_FIELD(v, damage);
  GK_FIELD(v, damageMultiplier);
  GK_FIELD(v, criticalChance);
  GK_FIELD(v, accuarcy);
}

std::string ArcherTower::CheckLoaded() const {
  if (std::string problem = Tower::CheckLoaded(); !problem.empty()) return problem;
  return CheckProjectile<Arrow>("arrow", arrow);
}

void ArcherTower::Attack() {
  if (archerAnimator) archerAnimator->Play("Shot");
  Arrow* shot = SpawnProjectile<Arrow>(arrow, LaunchPoint(attackPosition), glm::quat(1, 0, 0, 0),
                                       &transform());
  if (shot)
    shot->SetInitialParameters(target.get(), damage, accuarcy, criticalChance, damageMultiplier);
}

}  // namespace gk
