// AmbientLight: the scene's fill light, the colour every surface gets from all sides on top of
// the directional light. One per scene (the first enabled one counts); a scene without one
// gets kDefaultColor.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/render_slot.h"

namespace gk {

class AmbientLight : public Component {
  GK_COMPONENT(AmbientLight)

  static constexpr glm::vec4 kDefaultColor{0.42f, 0.45f, 0.52f, 1};

  glm::vec4 color = kDefaultColor;  // alpha unused
  float intensity = 1;              // multiplies the colour

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderSlot slot_;  // place in the scene's RenderWorld while enabled
};

}  // namespace gk
