// CameraController: mouse and touch turning, pitch limits and the eased rotation and zoom of
// the battle camera.
#include "game/cameras/camera_controller.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/app/platform.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"

namespace gk {

namespace {

// The share of the way to the target covered in a frame of `deltaTime` seconds.
float EaseFactor(float deltaTime) {
  return std::clamp(CameraController::kEaseRate * deltaTime, 0.0f, 1.0f);
}

// Normalised linear interpolation along the shorter arc.
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
  if (glm::dot(from, to) < 0) to = -to;
  const glm::quat mixed = from * (1 - t) + to * t;
  // Opposite quaternions cannot occur after the sign flip, so the mix never has zero length.
  return glm::normalize(mixed);
}

}  // namespace

void CameraController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, mainCamera);
  GK_FIELD(v, UICamera);
  GK_FIELD(v, mouseX);
  GK_FIELD(v, mouseY);
  GK_FIELD(v, ortSize);
  GK_FIELD(v, minAngle);
  GK_FIELD(v, maxAngle);
  GK_FIELD(v, sensitivity);
  GK_FIELD(v, androidSensitivity);
  GK_FIELD(v, minOrtSize);
  GK_FIELD(v, maxOrtSize);
  GK_FIELD(v, initialT1Pos);
  GK_FIELD(v, initialT2Pos);
  GK_FIELD(v, Android);
  GK_FIELD(v, PC);
  GK_FIELD(v, isBlock);
  GK_FIELD(v, cameraMode);
}

std::string CameraController::CheckLoaded() const {
  if (minAngle > maxAngle) {
    return "minAngle (" + std::to_string(minAngle) + ") must not be above maxAngle (" +
           std::to_string(maxAngle) + ")";
  }
  if (!(minOrtSize > 0) || !(minOrtSize <= maxOrtSize)) {
    return "zoom limits minOrtSize (" + std::to_string(minOrtSize) + ") and maxOrtSize (" +
           std::to_string(maxOrtSize) + ") must be above 0 and in order";
  }
  return {};
}

void CameraController::Awake() { current = this; }

void CameraController::OnDestroy() {
  if (current.get() == this) current = nullptr;
}

void CameraController::Start() {
  // Start from where the scene put the camera, so the first frames do not move it. Without a
  // main camera the zoom target keeps its scene value and nothing is eased.
  if (mainCamera) ortSize = mainCamera->orthographicSize;
  const glm::vec3 euler = transform().eulerAngles();
  mouseX = euler.y;
  mouseY = euler.x;

  // Android keeps its flag; on a desktop run the device in use decides from now on.
  if (const Platform* platform = context().Find<Platform>()) {
    if (platform->isPC()) {
      PC = true;
      followsDevice_ = true;
    } else if (platform->isAndroid()) {
      Android = true;
    }
  }
  FollowDevice();
}

bool CameraController::TouchNow() const {
  const Input* in = input();
  return followsDevice_ && in && in->touchInUse();
}

void CameraController::FollowDevice() {
  if (!followsDevice_) return;
  const bool touch = TouchNow();
  Android = touch;
  PC = !touch;
}

bool CameraController::AndroidFlag() const { return followsDevice_ ? TouchNow() : Android; }
bool CameraController::PCFlag() const { return followsDevice_ ? !TouchNow() : PC; }

float CameraController::ClampZoom(float size) const {
  return std::clamp(size, minOrtSize, std::max(minOrtSize, maxOrtSize));
}

void CameraController::Update() {
  if (isBlock) return;
  CameraMoving();
}

void CameraController::CameraMoving() {
  FollowDevice();
  if (PC) {
    WindowsControll();
  } else if (Android) {
    AndroidControll();
  }

  if (mouseY < minAngle) {
    mouseY = minAngle;
  } else if (mouseY > maxAngle) {
    mouseY = maxAngle;
  }

  const glm::quat yaw = glm::angleAxis(glm::radians(mouseX), kUp);
  const glm::quat pitch = glm::angleAxis(glm::radians(mouseY), kRight);
  const glm::quat target = yaw * pitch;
  const float f = EaseFactor(time().deltaTime());
  transform().SetRotation(Nlerp(transform().rotation(), target, f));

  if (!mainCamera) return;
  const float size = mainCamera->orthographicSize;
  mainCamera->orthographicSize = size + (ortSize - size) * f;
  if (UICamera) UICamera->orthographicSize = mainCamera->orthographicSize;
}

const Input* CameraController::input() const { return context().Find<Input>(); }

void CameraController::WindowsControll() {
  const Input* in = input();
  if (!in) return;
  const CameraMode mode = cameraMode;
  if (mode == CameraMode::Game) {
    if (in->GetButton("Fire2")) {
      mouseX += in->GetAxis("Mouse X") * sensitivity;
      mouseY -= in->GetAxis("Mouse Y") * sensitivity;
    }
    // A wheel turned forward (positive) lowers the size: the view zooms in.
    const float wheel = in->GetAxis("Mouse ScrollWheel");
    if (wheel != 0) ortSize = ClampZoom(ortSize - wheel * sensitivity);
  } else if (mode == CameraMode::Normal) {
    if (in->GetMouseButton(1)) mouseX += in->GetAxis("Mouse X") * sensitivity;
  }
}

void CameraController::AndroidControll() {
  const Input* in = input();
  if (!in || in->touchCount() == 0) {
    heldFinger_ = turnFinger_ = -1;
    return;
  }
  // Only the first finger turns, and only one that went down on the field: a finger on a
  // button presses it (or drags a tower) instead. A finger that has just gone down has no
  // movement yet.
  const Touch& first = in->GetTouch(0);
  if (first.fingerId != heldFinger_ || first.phase == TouchPhase::kBegan) {
    heldFinger_ = first.fingerId;
    const bool onInterface = scene().Service<EventSystem>().IsPointerOverGameObject(first.fingerId);
    turnFinger_ = onInterface ? -1 : first.fingerId;
  }
  const CameraMode mode = cameraMode;
  // Two fingers pinch; they do not turn the view while they do.
  const bool pinching = mode == CameraMode::Game && in->touchCount() == 2;
  const glm::vec2 d =
      turnFinger_ == first.fingerId && !pinching ? first.deltaPosition : glm::vec2(0);
  if (mode == CameraMode::Normal) {
    mouseX += d.x * androidSensitivity;
  } else if (mode == CameraMode::Game) {
    mouseX += d.x * androidSensitivity;
    mouseY -= d.y * androidSensitivity;
    if (pinching) TwoFingerTouch(*in);
  }
}

void CameraController::TwoFingerTouch(const Input& input) {
  const Touch& first = input.GetTouch(0);
  const Touch& second = input.GetTouch(1);
  if (first.phase == TouchPhase::kBegan) initialT1Pos = first.position;
  if (second.phase == TouchPhase::kBegan) initialT2Pos = second.position;
  // Plain distances: fingers on one spot, or at rest, give 0 and nothing is divided by them.
  twoFinger_.initial = glm::distance(initialT1Pos, initialT2Pos);
  twoFinger_.current = glm::distance(first.position, second.position);
  twoFinger_.movement = glm::distance(first.deltaPosition, second.deltaPosition);
  std::fprintf(stderr, "CameraController: two-finger movement distance %.3f\n",
               static_cast<double>(twoFinger_.movement));
  // The pinch: the zoom target scales as the fingers' distance does since the last frame, so
  // the field under them keeps its size on the screen. Fingers (nearly) on one spot say nothing.
  const float before =
      glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
  constexpr float kLeastSpread = 8;  // pixels
  if (before < kLeastSpread || twoFinger_.current < kLeastSpread) return;
  ortSize = ClampZoom(ortSize * before / twoFinger_.current);
}

}  // namespace gk
