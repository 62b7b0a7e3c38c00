// LevelRecord: what a won level stores under its id in the preference store, as the compact
// JSON record {"starAmount":n,"isPassed":true}.
#pragma once

#include <string>

#include "engine/core/reflect.h"

namespace gk {

struct LevelRecord : Reflectable {
  int starAmount = 0;     // stars of the most recent victory, 1 to 3
  bool isPassed = false;  // true once the level has been won

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, starAmount);
    GK_FIELD(v, isPassed);
  }
};

// The record as compact JSON, members in declaration order.
[[nodiscard]] std::string LevelRecordJson(LevelRecord& record);

}  // namespace gk
