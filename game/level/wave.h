// Wave: the groups of one wave in spawn order, the pause after its last spawn, and whether it
// has spawned everything. The running wave consumes its list, so a level replays by reloading.
#pragma once

#include <vector>

#include "engine/core/routine.h"
#include "engine/core/reflect.h"
#include "game/level/enemy_wave.h"

namespace gk {

struct Wave : Reflectable {
  std::vector<EnemyWave> enemyList;  // the groups still to spawn, first one running
  float relaxPeriod = 0;             // seconds between the last spawn and the next wave
  bool workedOut = false;            // true once every enemy of the wave has spawned

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, enemyList);
    GK_FIELD(v, relaxPeriod);
    GK_FIELD(v, workedOut);
  }

  // The wave's routine, run by the factory on the scaled clock.
  [[nodiscard]] Routine StartWave();
};

}  // namespace gk
