// Shell: a scattered aim point and area damage with a linear falloff.
#include "game/towers/shell.h"

#include "game/enemies/buff.h"

#include <glm/geometric.hpp>

namespace gk {

// Lobs a shell at the target's position plus an offset drawn once at launch, and on arrival
// damages the enemies around the aim point and throws its effects on the survivors.
void Shell::Reflect(FieldVisitor& v) {
  Projectile::Reflect(v);
  GK_FIELD(v, AOERadius);
  GK_FIELD(v, damage);
  GK_FIELD(v, scatter);
  GK_FIELD(v, damagePoint);
  GK_FIELD(v, randomPos);
  GK_FIELD(v, buffs);
}

void Shell::SetInitialParameters(Enemy* targetValue, float damageValue, float AOERadiusValue) {
  target = targetValue;
  damage = damageValue;
  AOERadius = AOERadiusValue;
  startPos = transform().position();
  randomPos = ScatterOffset(scatter);
  endPos = targetValue ? targetValue->Position() + randomPos : startPos;
}

std::string Shell::CheckLoaded() const {
  if (std::string problem = Projectile::CheckLoaded(); !problem.empty()) return problem;
  if (std::string problem = CheckLobbedSpeed(); !problem.empty()) return problem;
  // The negated test refuses NaN as well as negative offsets.
  if (!(scatter >= 0)) return "field \"scatter\": expected an offset of 0 or more";
  for (const Prefab& buff : buffs) {
    if (buff && !buff.root->GetComponent<Buff>()) {
      return "field \"buffs\": template \"" + buff.name + "\" carries no status effect";
    }
  }
  return {};
}

void Shell::FixedUpdate() {
  // Adding the same offset each step lets the aim follow the enemy without jitter; once the target
  // is gone, the last aim point stays.
  if (TargetAlive()) endPos = target->Position() + randomPos;
  Movement();
}

void Shell::Movement() { LobbedFlight(); }

float Shell::BlastDamage(float dist, float damage, float AOERadius) {
  if (!(AOERadius > 0) || dist > AOERadius) return 0;  // no size: no blast (and no 0/0)
  // With radius 4 and damage 20, a distance of 1 gives (1 - 4) * 20 / -4 = 15.
  return (dist - AOERadius) * damage / -AOERadius;
}

void Shell::ApplyDamage() {
  damagePoint = endPos;
  for (Enemy* enemy : EnemiesAround(damagePoint, AOERadius)) {
    const float dist = glm::distance(damagePoint, enemy->Position());
    // The query finds colliders that touch the ball, but damage goes by the enemy's position,
    // which may lie outside it.
    if (dist > AOERadius || !(AOERadius > 0)) continue;
    enemy->TakeDamage(BlastDamage(dist, damage, AOERadius), 0, source);
    if (enemy->destroyed() || enemy->gone()) continue;  // the blast killed it
    // Effects do not weaken with distance: an enemy exactly on the rim takes 0 damage but still
    // receives them.
    for (const Prefab& buff : buffs) enemy->ThrowBuff(buff);
  }
}

}  // namespace gk
