// DestroyOverTime: removes its object (with its children) a fixed time of game time after it
// starts. Spawned effects carry it, since the code that spawns them never removes them.
#pragma once

#include "engine/core/component.h"

namespace gk {

class DestroyOverTime : public Component {
  GK_COMPONENT(DestroyOverTime)

  float overTime = 0;  // lifetime in seconds of the scaled clock

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // Destroys the object; reached through the delayed call "DestroySelf".
  void DestroySelf();
};

}  // namespace gk
