// LMCameraController: the camera of the main menu's campaign map. Holding the right mouse
// button and moving the mouse pans the view within ±maxX and ±maxY of where it started; the
// wheel zooms. Position and zoom ease towards their targets at the rate foollowVel.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace gk {

class LMCameraController : public Component {
  GK_COMPONENT(LMCameraController)

  // Zoom target change per unit of the wheel axis; the pan sensitivity does not apply to it.
  static constexpr float kWheelFactor = -5;

  float sensitivity = 1;  // pan units per unit of the "Mouse X" and "Mouse Y" axes
  float foollowVel = 5;   // easing rate of position and zoom, per second
  float maxX = 0;         // the horizontal pan offset stays within [-maxX, maxX]
  float maxY = 0;         // the vertical pan offset stays within [-maxY, maxY]

  void Reflect(FieldVisitor& v) override;
  // Refuses a negative bound, which would turn the clamp inside out.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;
  void Update() override;

  [[nodiscard]] float mouseX() const { return mouseX_; }
  [[nodiscard]] float mouseY() const { return mouseY_; }
  [[nodiscard]] float wheel() const { return wheel_; }
  [[nodiscard]] Camera* cam() const { return cam_.get(); }
  [[nodiscard]] glm::vec3 translation() const { return translation_; }

 private:
  float mouseX_ = 0;          // horizontal pan offset, accumulated and stored clamped
  float mouseY_ = 0;          // vertical pan offset, accumulated and stored clamped
  float wheel_ = 0;           // zoom target: the orthographic size eased towards; unbounded
  Ref<Camera> cam_;           // the camera on this object; without one only the position eases
  glm::vec3 translation_{0};  // position target, world coordinates
};

}  // namespace gk
