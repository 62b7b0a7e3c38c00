// Light: a directional light (sunlight) shining along its object's forward (+z) axis. The
// drawing layer lights the scene with the first enabled one, plus the scene's ambient colour
// (AmbientLight).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/render_slot.h"

namespace gk {

class Light : public Component {
  GK_COMPONENT(Light)

  glm::vec4 color{1.0f, 0.96f, 0.88f, 1};  // alpha unused
  float intensity = 1;                     // multiplies the colour
  bool shadows = true;                     // casts shadows (when the quality level allows)

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The way the light travels, in world space (unit length).
  [[nodiscard]] glm::vec3 direction() const;

 private:
  RenderSlot slot_;  // place in the scene's RenderWorld while enabled
};

}  // namespace gk
