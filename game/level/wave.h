// Wave: the groups of one wave in spawn order, the pause after its last spawn, and whether it
// has spawned everything. The running wave consumes its list, so a level replays by reloading.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/level/enemy_wave.h"

namespace gk {

class EnemyFactory;

struct Wave : Reflectable {
  std::vector<EnemyWave> enemyList;  // the groups still to spawn, first one running
  float relaxPeriod = 0;             // seconds between the last spawn and the next wave
  bool workedOut = false;            // true once every enemy of the wave has spawned

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, enemyList);
    GK_FIELD(v, relaxPeriod);
    GK_FIELD(v, workedOut);
  }

  // The routine of the wave at `index` of `factory`'s waves, run by the factory on the scaled
  // clock.
  [[nodiscard]] static Routine StartWave(EnemyFactory& factory, std::size_t index);
};

}  // namespace gk
