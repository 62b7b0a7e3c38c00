// EnemyWave: one group of a wave, `amount` copies of one enemy template, each spawned after
// waiting `timeBetween` seconds.
#pragma once

#include "engine/core/prefab.h"
#include "engine/core/reflect.h"

namespace gk {

struct EnemyWave : Reflectable {
  int amount = 1;         // enemies still to spawn in this group
  float timeBetween = 1;  // seconds waited before each spawn of this group
  Prefab enemy;           // the template copied for each spawn

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, amount);
    GK_FIELD(v, timeBetween);
    GK_FIELD(v, enemy);
  }
};

}  // namespace gk
