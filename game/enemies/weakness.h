// Weakness: lowers the victim's walking speed, evasion and both defences by fixed fractions
// for its duration, then restores the values it found when it took hold.
#pragma once

#include "game/enemies/buff.h"

namespace gk {

class Weakness : public Buff {
  GK_COMPONENT(Weakness)

  float velocityPercent = 0;  // 0..1, fraction taken off the walking speed
  float agilityPercent = 0;   // 0..1, fraction taken off the evasion
  float MDefPercent = 0;      // 0..1, fraction taken off the magical defence
  float PDefPercent = 0;      // 0..1, fraction taken off the physical defence
  float originalVelocity = 0;
  float originalAgility = 0;
  float originalMDef = 0;
  float originalPDef = 0;
  bool isInfluencing = false;  // the reduction has been applied

  void Reflect(FieldVisitor& v) override;
  void Update() override;
  void Influence() override;
  void ReturnInitialValues();
};

}  // namespace gk
