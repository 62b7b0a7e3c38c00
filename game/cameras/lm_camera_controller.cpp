// LMCameraController: panning within bounds and zooming of the campaign map's camera.
#include "game/cameras/lm_camera_controller.h"

#include <algorithm>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace gk {

namespace {

// A value below the bound's negative becomes it, otherwise one above the bound becomes it.
float ClampToBound(float value, float bound) {
  if (value < -bound) return -bound;
  if (value > bound) return bound;
  return value;
}

}  // namespace

void LMCameraController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, sensitivity);
  GK_FIELD(v, foollowVel);
  GK_FIELD(v, maxX);
  GK_FIELD(v, maxY);
}

std::string LMCameraController::CheckLoaded() const {
  if (maxX < 0) return "maxX must be 0 or more, got " + std::to_string(maxX);
  if (maxY < 0) return "maxY must be 0 or more, got " + std::to_string(maxY);
  return {};
}

void LMCameraController::Start() {
  // The targets start where the camera is, so it starts at rest.
  cam_ = GetComponent<Camera>();
  if (cam_) wheel_ = cam_->orthographicSize;
  translation_ = transform().position();
}

void LMCameraController::Update() {
  if (const Input* in = context().Find<Input>()) {
    wheel_ += in->GetAxis("Mouse ScrollWheel") * kWheelFactor;
    if (in->GetMouseButton(1)) {
      mouseX_ = ClampToBound(mouseX_ + in->GetAxis("Mouse X") * sensitivity, maxX);
      mouseY_ = ClampToBound(mouseY_ - in->GetAxis("Mouse Y") * sensitivity, maxY);
      // The offsets are absolute; only z is carried over, through the object's local space
      // (inverse rotation and scale, no translation).
      const glm::vec4 world(-mouseX_, mouseY_, translation_.z, 0);
      translation_ = glm::vec3(transform().worldToLocalMatrix() * world);
    }
  }

  const float f = std::clamp(time().deltaTime() * foollowVel, 0.0f, 1.0f);
  if (cam_) {
    const float size = cam_->orthographicSize;
    cam_->orthographicSize = size + (wheel_ - size) * f;
  }
  const glm::vec3 position = transform().position();
  transform().SetPosition(position + (translation_ - position) * f);
}

}  // namespace gk
