// Poison: defence-free damage to the victim at fixed intervals, the first tick in its first
// frame, until its duration runs out.
#pragma once

#include "game/enemies/buff.h"

namespace gk {

class Poison : public Buff {
  GK_COMPONENT(Poison)

  float damage = 1;         // damage of each tick
  float interval = 1;       // seconds between ticks
  float nextInfluence = 0;  // scaled time at or after which the next tick is due
  std::string source;       // the kind of tower whose bottle brought it, for the figures

  void Reflect(FieldVisitor& v) override;
  void Update() override;
  void Influence() override;
};

}  // namespace gk
