// BottlePotion: a scattered aim point, the spin, and status effects over an area.
#include "game/towers/bottle_potion.h"

#include <algorithm>

#include "engine/core/math.h"
#include "game/enemies/buff.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"

namespace gk {

// Lobs a spinning bottle near an enemy and puts its status effects on the enemies around the
// landing point. SetInitialParameters fixes the start and the scatter, FixedUpdate follows the
// living target, and ApplyDamage throws the effects. What SetBrew stored is added to each effect
// as it is applied, so SetBrew has to be called before the bottle arrives.
void BottlePotion::Reflect(FieldVisitor& v) {
  Projectile::Reflect(v);
  GK_FIELD(v, buffs);
  GK_FIELD(v, AOERadius);
  GK_FIELD(v, scatter);
  GK_FIELD(v, influencePoint);
  GK_FIELD(v, randomPos);
}

void BottlePotion::SetInitialParameters(Enemy* targetValue, float AOERadiusValue) {
  target = targetValue;
  AOERadius = AOERadiusValue;
  startPos = transform().position();
  // Drawn once per bottle and kept: FixedUpdate adds the same offset each step, so the aim follows
  // the enemy without jumping about.
  randomPos = ScatterOffset(scatter);
  endPos = targetValue ? targetValue->Position() + randomPos : startPos;
}

std::string BottlePotion::CheckLoaded() const {
  if (std::string problem = Projectile::CheckLoaded(); !problem.empty()) return problem;
  if (std::string problem = CheckLobbedSpeed(); !problem.empty()) return problem;
  // Written as a negated comparison so that a NaN is refused as well as a negative number.
  if (!(scatter >= 0)) return "field \"scatter\": expected an offset of 0 or more";
  for (const Prefab& buff : buffs) {
    // An empty entry passes; only a template without a Buff on its root is refused.
    if (buff && !buff.root->GetComponent<Buff>()) {
      return "field \"buffs\": template \"" + buff.name + "\" carries no status effect";
    }
  }
  return {};
}

void BottlePotion::FixedUpdate() {
  if (TargetAlive()) endPos = target->Position() + randomPos;
  transform().Rotate(kRight, kSpinDegrees, Transform::Space::kSelf);
  Movement();
}

void BottlePotion::Movement() { LobbedFlight(); }

void BottlePotion::ApplyDamage() {
  influencePoint = endPos;
  for (Enemy* enemy : EnemiesAround(influencePoint, AOERadius)) {
    for (const Prefab& buff : buffs) Strengthen(enemy->ThrowBuff(buff));
  }
}

void BottlePotion::SetBrew(float poisonSeconds, float poisonDamage, float weaknessPercent) {
  poisonSeconds_ = poisonSeconds;
  poisonDamage_ = poisonDamage;
  weaknessPercent_ = weaknessPercent;
}

void BottlePotion::Strengthen(Buff* applied) const {
  // A null effect fails both casts, so nothing happens when none was applied.
  if (auto* poison = dynamic_cast<Poison*>(applied)) {
    poison->source = source;
    poison->duration += poisonSeconds_;
    poison->damage += poisonDamage_;
  } else if (auto* weakness = dynamic_cast<Weakness*>(applied); weakness && weaknessPercent_ > 0) {
    // Before its first step, which takes the fractions off the victim's values.
    for (float* f : {&weakness->velocityPercent, &weakness->agilityPercent, &weakness->MDefPercent,
                     &weakness->PDefPercent}) {
      // A fraction of 0 stays 0, so the brew never weakens a value the template leaves alone. With
      // 0.2 added, 0.3 becomes 0.5 and 0.9 is held at 1.
      if (*f > 0) *f = std::min(1.0f, *f + weaknessPercent_);
    }
  }
}

}  // namespace gk
