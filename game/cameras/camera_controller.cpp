// CameraController: mouse and touch turning, pitch limits and the eased rotation and zoom of
// the battle camera.
#include "game/cameras/camera_controller.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/platform.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/restricted_area.h"
#include "game/level/game_manager.h"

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
  GK_FIELD(v, frameArea);
  GK_FIELD(v, keep);
  GK_FIELD(v, keepHeight);
  GK_FIELD(v, towerHeight);
  GK_FIELD(v, hud);
  GK_FIELD(v, hudTop);
  GK_FIELD(v, hudBottom);
  GK_FIELD(v, panSpeed);
  GK_FIELD(v, edgePan);
}

std::string CameraController::CheckLoaded() const {
  if (minAngle > maxAngle) {
    return "minAngle (" + std::to_string(minAngle) + ") must not be above maxAngle (" +
           std::to_string(maxAngle) + ")";
  }
  if (!(keepHeight >= 0) || !(towerHeight >= 0) || !(hudTop >= 0) || !(hudBottom >= 0) || !(panSpeed >= 0)) {
    return "keepHeight, towerHeight, hudTop, hudBottom and panSpeed must be 0 or more";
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
  pivot_ = transform().position();
  if (const auto* options = context().Find<BattleCameraOptions>()) edgePan = options->edgePan;
  // The scene opens on its start view, so the start card already shows the level.
  ApplyStartView(true);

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
  return std::clamp(size, minOrtSize, std::max(minOrtSize, ZoomOutLimit()));
}

glm::quat CameraController::TargetRotation() const {
  const float pitch = std::clamp(mouseY, minAngle, maxAngle);
  return glm::angleAxis(glm::radians(mouseX), kUp) * glm::angleAxis(glm::radians(pitch), kRight);
}

std::optional<CameraController::View> CameraController::FitView(const glm::quat& rotation,
                                                                std::span<const glm::vec3> points,
                                                                glm::vec2 screen, float top,
                                                                float bottom, float side,
                                                                float groundY) {
  if (points.empty() || screen.x < 1 || screen.y < 1) return std::nullopt;
  const glm::vec3 right = rotation * kRight, up = rotation * kUp, forward = rotation * kForward;
  // The points across and up the view plane.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& p : points) {
    const glm::vec2 q(glm::dot(p, right), glm::dot(p, up));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Pixels a world unit: as many as the tighter of the band's height and the screen's width
  // allows. A band squeezed to nothing still gets a pixel.
  const float bandHeight = std::max(screen.y - top - bottom, 1.0f);
  const float bandWidth = std::max(screen.x - 2 * side, 1.0f);
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-3f));
  const float perUnit = std::min(bandHeight / extent.y, bandWidth / extent.x);
  View view;
  view.size = screen.y / (2 * perUnit);
  // The middle of the points shows at the middle of the band, which lies above the screen's
  // middle by half of what the top leaves less than the bottom.
  const glm::vec2 mid = (lo + hi) * 0.5f;
  const float bandMiddle = bottom + bandHeight * 0.5f;
  const glm::vec2 centre(mid.x, mid.y + (screen.y * 0.5f - bandMiddle) / perUnit);
  // Any point along the view's line of sight shows at the screen's middle: the one on the ground.
  const glm::vec3 onPlane = right * centre.x + up * centre.y;
  const float along = std::abs(forward.y) > 1e-4f ? (groundY - onPlane.y) / forward.y : 0;
  view.pivot = onPlane + forward * along;
  return view;
}

glm::vec2 CameraController::HudBand() const {
  const glm::vec2 screen = mainCamera ? glm::vec2(static_cast<float>(mainCamera->pixelWidth()),
                                                  static_cast<float>(mainCamera->pixelHeight()))
                                      : glm::vec2(1280, 720);
  const float scale = hud ? hud->ScaleFor(screen) : 1.0f;
  return {hudTop * scale, hudBottom * scale};
}

std::optional<CameraController::View> CameraController::StartView() const {
  if (!frameArea || !mainCamera) return std::nullopt;
  // The rectangle's cells to their outer edges, and the keep from its foot to its top.
  const glm::vec3 a = glm::min(frameArea->pointA, frameArea->pointB) - glm::vec3(0.5f, 0, 0.5f);
  const glm::vec3 b = glm::max(frameArea->pointA, frameArea->pointB) + glm::vec3(0.5f, 0, 0.5f);
  // The rectangle as a box as high as the towers that will stand in it, so the far corner's
  // tower shows to its top.
  std::vector<glm::vec3> points;
  for (const float y : {0.0f, towerHeight}) {
    points.insert(points.end(), {{a.x, y, a.z}, {b.x, y, a.z}, {a.x, y, b.z}, {b.x, y, b.z}});
  }
  if (keep) {
    const glm::vec3 k = keep->transform().position();
    points.push_back(k);
    points.push_back(k + glm::vec3(0, keepHeight, 0));
  }
  const glm::vec2 screen(static_cast<float>(mainCamera->pixelWidth()),
                         static_cast<float>(mainCamera->pixelHeight()));
  const glm::vec2 band = HudBand();
  const float side = 12 * band.x / std::max(hudTop, 1.0f);
  return FitView(TargetRotation(), points, screen, band.x, band.y, side, 0);
}

void CameraController::ApplyStartView(bool snap) {
  const std::optional<View> view = StartView();
  if (!view) return;
  pivot_ = view->pivot;
  ortSize = view->size;
  framed_ = true;
  framedScreen_ = glm::vec2(static_cast<float>(mainCamera->pixelWidth()),
                            static_cast<float>(mainCamera->pixelHeight()));
  if (!snap) return;
  transform().SetPosition(pivot_);
  mainCamera->orthographicSize = ortSize;
  if (UICamera) UICamera->orthographicSize = ortSize;
}

void CameraController::ShowStartView() { ApplyStartView(false); }

glm::vec4 CameraController::panBounds() const {
  // The field's cells to their outer edges; without a grid the building rectangle's, and
  // without either, wherever the pivot is.
  if (const GraphBuilder* grid = GraphBuilder::current.get()) {
    return {-0.5f, -0.5f, static_cast<float>(grid->gridSize.x) - 0.5f,
            static_cast<float>(grid->gridSize.y) - 0.5f};
  }
  if (frameArea) {
    const glm::vec3 a = glm::min(frameArea->pointA, frameArea->pointB) - 0.5f;
    const glm::vec3 b = glm::max(frameArea->pointA, frameArea->pointB) + 0.5f;
    return {a.x, a.z, b.x, b.z};
  }
  return {pivot_.x, pivot_.z, pivot_.x, pivot_.z};
}

float CameraController::ZoomOutLimit() const {
  const GraphBuilder* grid = GraphBuilder::current.get();
  if (!grid || !mainCamera) return maxOrtSize;
  const glm::vec4 f = panBounds();
  const glm::vec3 corners[] = {{f.x, 0, f.y}, {f.z, 0, f.y}, {f.x, 0, f.w}, {f.z, 0, f.w}};
  const glm::vec2 screen(static_cast<float>(mainCamera->pixelWidth()),
                         static_cast<float>(mainCamera->pixelHeight()));
  const glm::vec2 band = HudBand();
  const std::optional<View> whole =
      FitView(TargetRotation(), corners, screen, band.x, band.y, 0, 0);
  return whole ? std::max(maxOrtSize, whole->size) : maxOrtSize;
}

void CameraController::ZoomTo(float size) {
  const float zoomed = ClampZoom(size);
  if (zoomed != ortSize) Moved();
  ortSize = zoomed;
}

void CameraController::PanBy(glm::vec2 ground) {
  if (ground == glm::vec2(0)) return;
  const glm::vec4 f = panBounds();
  pivot_.x = std::clamp(pivot_.x + ground.x, std::min(f.x, f.z), std::max(f.x, f.z));
  pivot_.z = std::clamp(pivot_.z + ground.y, std::min(f.y, f.w), std::max(f.y, f.w));
  Moved();
}

glm::vec3 CameraController::PivotShowing(const glm::vec3& at, glm::vec2 screenPoint) const {
  const glm::quat r = TargetRotation();
  const glm::vec3 right = r * kRight, up = r * kUp, forward = r * kForward;
  const float h = mainCamera ? static_cast<float>(mainCamera->pixelHeight()) : 720;
  const float w = mainCamera ? static_cast<float>(mainCamera->pixelWidth()) : 1280;
  const float perUnit = h / (2 * std::max(ortSize, 1e-3f));
  const glm::vec3 c = at - right * ((screenPoint.x - w * 0.5f) / perUnit) -
                      up * ((screenPoint.y - h * 0.5f) / perUnit);
  const float along = std::abs(forward.y) > 1e-4f ? (at.y - c.y) / forward.y : 0;
  return c + forward * along;
}

void CameraController::PanByPixels(glm::vec2 pixels) {
  if (pixels == glm::vec2(0)) return;
  // The pivot that shows the ground point now at the screen's middle `pixels` away from it.
  const float h = mainCamera ? static_cast<float>(mainCamera->pixelHeight()) : 720;
  const float w = mainCamera ? static_cast<float>(mainCamera->pixelWidth()) : 1280;
  const glm::vec3 to = PivotShowing(pivot_, glm::vec2(w, h) * 0.5f + pixels);
  PanBy(glm::vec2(to.x - pivot_.x, to.z - pivot_.z));
}

void CameraController::ShowAt(const glm::vec3& world) {
  const float w = mainCamera ? static_cast<float>(mainCamera->pixelWidth()) : 1280;
  const float h = mainCamera ? static_cast<float>(mainCamera->pixelHeight()) : 720;
  const glm::vec2 band = HudBand();
  const glm::vec3 to = PivotShowing(world, {w * 0.5f, band.y + (h - band.x - band.y) * 0.5f});
  PanBy(glm::vec2(to.x - pivot_.x, to.z - pivot_.z));
}

void CameraController::CentreOnKeep() {
  if (keep) ShowAt(keep->transform().position());
}

bool CameraController::Settled() const {
  constexpr float kNear = 0.01f;  // world units, and degrees of turn
  const glm::vec3 at = transform().position();
  if (std::abs(at.x - pivot_.x) > kNear || std::abs(at.z - pivot_.z) > kNear) return false;
  if (mainCamera && std::abs(mainCamera->orthographicSize - ortSize) > kNear) return false;
  return Angle(transform().rotation(), TargetRotation()) <= kNear;
}

void CameraController::Update() {
  if (isBlock) return;
  CameraMoving();
}

void CameraController::CameraMoving() {
  FollowDevice();
  // A window of another shape gets the start view again, until the player moves the camera.
  if (framed_ && mainCamera &&
      framedScreen_ != glm::vec2(static_cast<float>(mainCamera->pixelWidth()),
                                 static_cast<float>(mainCamera->pixelHeight()))) {
    ApplyStartView(false);
  }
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

  const glm::vec3 at = transform().position();
  transform().SetPosition(at + (pivot_ - at) * f);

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
      const glm::vec2 turn(in->GetAxis("Mouse X"), in->GetAxis("Mouse Y"));
      mouseX += turn.x * sensitivity;
      mouseY -= turn.y * sensitivity;
      if (turn != glm::vec2(0)) Moved();
    }
    // A wheel turned forward (positive) lowers the size: the view zooms in.
    const float wheel = in->GetAxis("Mouse ScrollWheel");
    if (wheel != 0) ZoomTo(ortSize - wheel * sensitivity);
    PanControl(*in);
  } else if (mode == CameraMode::Normal) {
    if (in->GetMouseButton(1)) mouseX += in->GetAxis("Mouse X") * sensitivity;
  }
}

void CameraController::PanControl(const Input& in) {
  if (in.GetKeyDown(KeyCode::kHome)) CentreOnKeep();
  // Keys and the window's edges: up the screen, down, left and right, at a pace that keeps
  // the same share of the screen a second at any zoom.
  glm::vec2 dir(0);
  if (in.GetKey(KeyCode::kUpArrow) || in.GetKey(KeyCode::kW)) dir.y += 1;
  if (in.GetKey(KeyCode::kDownArrow) || in.GetKey(KeyCode::kS)) dir.y -= 1;
  if (in.GetKey(KeyCode::kRightArrow) || in.GetKey(KeyCode::kD)) dir.x += 1;
  if (in.GetKey(KeyCode::kLeftArrow) || in.GetKey(KeyCode::kA)) dir.x -= 1;
  if (edgePan && in.mousePresent()) {
    const glm::vec2 p = in.mousePosition(), size = in.screenSize();
    if (p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y) {
      if (p.x < kEdgePixels) dir.x -= 1;
      if (p.x >= size.x - kEdgePixels) dir.x += 1;
      if (p.y < kEdgePixels) dir.y -= 1;
      if (p.y >= size.y - kEdgePixels) dir.y += 1;
    }
  }
  if (dir != glm::vec2(0)) {
    const float h = mainCamera ? static_cast<float>(mainCamera->pixelHeight()) : 720;
    // A screen's height at this zoom is 2 * ortSize world units across the view.
    const float pixelsPerSecond = panSpeed * h * 0.5f;
    // At a game speed of 2 or 4 the window runs that many frames a shown frame, each with a
    // frame time of its own: the pan keeps its pace in the player's seconds.
    const float speed = GameManager::current ? static_cast<float>(GameManager::current->speed()) : 1;
    const float seconds = time().unscaledDeltaTime() / std::max(speed, 1.0f);
    // The view moves that way over the field: its picture moves the other way.
    PanByPixels(-glm::clamp(dir, -1.0f, 1.0f) * pixelsPerSecond * seconds);
  }
  // The middle button drags the field: the ground under the pointer stays under it.
  if (in.GetMouseButton(2) && !in.GetMouseButtonDown(2)) PanByPixels(in.mouseDelta());
}

void CameraController::TouchPan(const Input& in) {
  if (in.touchCount() == 2) {
    // Two fingers moving together drag the field by their mean movement.
    const glm::vec2 mean = (in.GetTouch(0).deltaPosition + in.GetTouch(1).deltaPosition) * 0.5f;
    PanByPixels(mean);
  }
  // A second tap close to the first, soon after it, centres the keep.
  if (in.touchCount() == 1 && in.GetTouch(0).phase == TouchPhase::kBegan &&
      turnFinger_ == in.GetTouch(0).fingerId) {
    const double now = time().unscaledTime();
    const glm::vec2 at = in.GetTouch(0).position;
    if (now - lastTapTime_ <= kDoubleTapSeconds &&
        glm::distance(at, lastTapAt_) <= kDoubleTapPixels) {
      CentreOnKeep();
      lastTapTime_ = -10;
    } else {
      lastTapTime_ = now;
      lastTapAt_ = at;
    }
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
    if (d != glm::vec2(0)) Moved();
    if (pinching) TwoFingerTouch(*in);
    TouchPan(*in);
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
  ZoomTo(ortSize * before / twoFinger_.current);
}

}  // namespace gk
