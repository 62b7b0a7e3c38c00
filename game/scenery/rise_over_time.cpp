// RiseOverTime: a steady climb, frame by frame.
#include "game/scenery/rise_over_time.h"

#include "engine/core/scene.h"

namespace gk {

void RiseOverTime::Reflect(FieldVisitor& v) { GK_FIELD(v, speed); }

void RiseOverTime::Update() {
  const glm::vec3 at = transform().position();
  transform().SetPosition(at + glm::vec3(0, speed * time().deltaTime(), 0));
}

}  // namespace gk
