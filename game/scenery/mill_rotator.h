// MillRotator: keeps a part of the scenery (a mill's sails) turning, a fixed angle per physics
// step, so it stands still while the game is paused.
#pragma once

#include "engine/core/component.h"

namespace gk {

class MillRotator : public Component {
  GK_COMPONENT(MillRotator)

  float speed = 0;  // degrees per physics step, not per second

  void Reflect(FieldVisitor& v) override;
  void FixedUpdate() override;
};

}  // namespace gk
