// TowerBranch: one way a tower's last level can go on, chosen in the edit panel: its name, a
// line on what it does, its price and the tower template that takes the old one's place.
#pragma once

#include <string>

#include "engine/core/prefab.h"
#include "engine/core/reflect.h"

namespace gk {

struct TowerBranch : Reflectable {
  std::string name;    // "Marksman"
  std::string effect;  // "long range, deadly critical hits"
  int cost = 0;        // coins charged for it
  Prefab tower;        // the template put up in the tower's place

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, name);
    GK_FIELD(v, effect);
    GK_FIELD(v, cost);
    GK_FIELD(v, tower);
  }
};

}  // namespace gk
