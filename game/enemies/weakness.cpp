// Weakness: lowers four stats of the victim for its duration and restores what it found.
#include "game/enemies/weakness.h"

#include "engine/core/scene.h"

namespace gk {

void Weakness::Reflect(FieldVisitor& v) {
  Buff::Reflect(v);
  GK_FIELD(v, velocityPercent);
  GK_FIELD(v, agilityPercent);
  GK_FIELD(v, MDefPercent);
  GK_FIELD(v, PDefPercent);
}

void Weakness::Update() {
  if (!isActive) return;
  // Runs Influence once only: a second run would save the already lowered stats as the originals,
  // and the end would restore those.
  if (!isInfluencing) {
    Influence();
    isInfluencing = true;
  }
  duration -= time().deltaTime();
  // A duration no longer than the first frame's step applies and restores within this same call.
  if (duration <= 0) {
    ReturnInitialValues();
    Deactivate();
  }
}

void Weakness::Influence() {
  if (!victim) return;
  // Saved before any setter runs, since both the reductions below and ReturnInitialValues work
  // from these values.
  originalVelocity = victim->velocity;
  originalAgility = victim->agility;
  originalMDef = victim->MDef;
  originalPDef = victim->PDef;
  // A fraction of the saved value comes off: velocity 4 with velocityPercent 0.25 gives 3.
  victim->SetVelocity(originalVelocity - originalVelocity * velocityPercent);
  victim->SetAgility(originalAgility - originalAgility * agilityPercent);
  victim->SetMDef(originalMDef - originalMDef * MDefPercent);
  victim->SetPDef(originalPDef - originalPDef * PDefPercent);
}

void Weakness::ReturnInitialValues() {
  if (!victim) return;
  victim->SetVelocity(originalVelocity);
  victim->SetAgility(originalAgility);
  victim->SetMDef(originalMDef);
  victim->SetPDef(originalPDef);
}

}  // namespace gk
