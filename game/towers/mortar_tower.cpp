// MortarTower: the muzzle effect, then a shell at the top level.
#include "game/towers/mortar_tower.h"

#include "game/towers/shell.h"

namespace gk {

void MortarTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, shotEffect);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, shell);
  GK_FIELD(v, damage);
  GK_FIELD(v, AOERadius);
}

void MortarTower::Attack() {
  if (shotEffect) shotEffect->Play();
  Shell* shot = SpawnProjectile<Shell>(shell, LaunchPoint(attackPosition), glm::quat(1, 0, 0, 0), nullptr);
  if (shot) shot->SetInitialParameters(target.get(), damage, AOERadius);
}

}  // namespace gk
