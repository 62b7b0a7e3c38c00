// RiseOverTime: lifts its object steadily upwards on the scaled clock, so that a pop-up
// ("+30" over a sold tower) floats up from where it appeared while it fades away.
#pragma once

#include "engine/core/component.h"

namespace gk {

class RiseOverTime : public Component {
  GK_COMPONENT(RiseOverTime)

  float speed = 1;  // world units a second

  void Reflect(FieldVisitor& v) override;
  void Update() override;
};

}  // namespace gk
