// EventSystem: pointer positions from Input, answers from the user interface's hit test.
#include "engine/input/event_system.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace gk {

EventSystem::EventSystem(Scene& scene) : scene_(&scene) {}

const Input* EventSystem::input() const { return scene_->context().Find<Input>(); }

Object* EventSystem::ObjectUnderPointer(int pointerId) const {
  if (!hitTest_) return nullptr;
  const Input* in = input();
  if (!in) return nullptr;
  if (pointerId < 0) {
    if (pointerId < -3) return nullptr;
    return hitTest_(in->mousePosition());
  }
  const Touch* t = in->FindTouch(pointerId);
  return t ? hitTest_(t->position) : nullptr;
}

}  // namespace gk
