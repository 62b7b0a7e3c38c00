// EnemyWave: one group of a wave, `amount` copies of one enemy template, each spawned after
// waiting `timeBetween` seconds.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/prefab.h"
#include "engine/core/reflect.h"

namespace gk {

struct EnemyWave : Reflectable {
  int amount = 1;         // enemies still to spawn in this group
  float timeBetween = 1;  // seconds waited before each spawn of this group
  Prefab enemy;           // the template copied for each spawn
  // The arc of the spawn circle this group comes from, whole degrees [from, to) as the
  // factory's own; [0, 0] (the default) takes the level's arc. Two groups of one wave with
  // arcs on two sides make a wave that comes from both at once.
  glm::vec2 spawnArc{0, 0};

  [[nodiscard]] bool ownArc() const { return spawnArc.x != 0 || spawnArc.y != 0; }
  float healthScale = 1;  // each copy's health is its template's times this (Endless rounds);
                          // not read from level files
  float speedScale = 1;   // each copy's walking speed is its template's times this (a
                          // variant's rule); not read from level files
  float payScale = 1;     // each copy pays its template's coins times this at death (rounded;
                          // a variant's rule); not read from level files

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, amount);
    GK_FIELD(v, timeBetween);
    GK_FIELD(v, enemy);
    GK_FIELD(v, spawnArc);
  }
};

}  // namespace gk
