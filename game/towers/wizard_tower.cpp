// WizardTower: the "Shot" animation, then a fireball at the top level, turned like the tower.
#include "game/towers/wizard_tower.h"

#include "game/towers/fireball.h"

namespace gk {

// Adds a fireball attack to the base tower: one shot at the held target, then weaker forks at
// other enemies in range. The playing figures extend the base's, so the upgrades applied at Start
// reach the damage and the critical hits.
void WizardTower::Reflect(FieldVisitor& v) {
  Tower::Reflect(v);
  GK_FIELD(v, wizardAnimator);
  GK_FIELD(v, attackPosition);
  GK_FIELD(v, fireball);
  GK_FIELD(v, damage);
  GK_FIELD(v, damageMultiplier);
  GK_FIELD(v, criticalChance);
  GK_FIELD(v, forks);
  GK_FIELD(v, forkDamage);
}

std::string WizardTower::CheckLoaded() const {
  if (std::string problem = Tower::CheckLoaded(); !problem.empty()) return problem;
  if (forks < 0 || forks > 8) {
    return "field \"forks\": expected 0 to 8 more fireballs a shot, got " + std::to_string(forks);
  }
  // The negated range test refuses NaN as well.
  if (!(forkDamage >= 0 && forkDamage <= 1)) {
    return "field \"forkDamage\": expected a share from 0 to 1";
  }
  return CheckProjectile<Fireball>("fireball", fireball);
}

void WizardTower::Attack() {
  if (wizardAnimator) wizardAnimator->Play("Shot");
  Fireball* shot = SpawnProjectile<Fireball>(fireball, LaunchPoint(attackPosition),
                                             transform().rotation(), nullptr);
  if (shot) shot->SetInitialParameters(target.get(), damage, criticalChance, damageMultiplier);
  // With forks at 0 the list is empty and only the main shot flies. Fewer enemies in range mean
  // fewer forks, never two at one enemy.
  for (Enemy* other : ExtraTargets(forks)) {
    Fireball* fork = SpawnProjectile<Fireball>(fireball, LaunchPoint(attackPosition),
                                               transform().rotation(), nullptr);
    // A damage of 10 and a share of 0.5 give each fork 5, with the same critical chance and factor
    // as the main shot.
    if (fork)
      fork->SetInitialParameters(other, damage * forkDamage, criticalChance, damageMultiplier);
  }
}

TowerFigures WizardTower::Figures() const {
  TowerFigures f = Tower::Figures();
  f.damage = damage;
  f.damageMultiplier = damageMultiplier;
  f.criticalChance = criticalChance;
  return f;
}

// The fork fields are not figures and keep their values; forks still gain from a damage upgrade,
// since their share is taken from damage.
void WizardTower::SetFigures(const TowerFigures& f) {
  Tower::SetFigures(f);
  damage = f.damage;
  damageMultiplier = f.damageMultiplier;
  criticalChance = f.criticalChance;
}

}  // namespace gk
