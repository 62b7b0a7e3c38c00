// Poison: defence-free damage to the victim at fixed intervals, the first tick in its first
// frame, until its duration runs out. Poison stacks: each further dose while it runs adds one
// stack (up to maxStacks) and renews its duration; each tick deals damage times the stacks.
#pragma once

#include "game/enemies/buff.h"

namespace gk {

class Poison : public Buff {
  GK_COMPONENT(Poison)

  float damage = 1;         // damage of each tick
  float interval = 1;       // seconds between ticks
  int maxStacks = 1;        // doses that add up; 1: a second dose is ignored
  int stacks = 1;           // doses taken in so far
  float fullDuration = 0;   // the duration it started with, which a further dose renews
  float nextInfluence = 0;  // scaled time at or after which the next tick is due
  std::string source;       // the kind of tower whose bottle brought it, for the figures

  void Reflect(FieldVisitor& v) override;
  void Update() override;
  void Influence() override;
  bool Restack() override;
};

}  // namespace gk
