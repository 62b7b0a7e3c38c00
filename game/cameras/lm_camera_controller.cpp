// LMCameraController: panning within bounds and zooming of the campaign map's camera.
#include "game/cameras/lm_camera_controller.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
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
  GK_FIELD(v, minSize);
  GK_FIELD(v, maxSize);
  GK_FIELD(v, clearView);
  GK_FIELD(v, panFollowsPointer);
}

std::string LMCameraController::CheckLoaded() const {
  if (maxX < 0) return "maxX must be 0 or more, got " + std::to_string(maxX);
  if (maxY < 0) return "maxY must be 0 or more, got " + std::to_string(maxY);
  if (!(minSize > 0) || !(minSize <= maxSize)) {
    return "zoom limits minSize (" + std::to_string(minSize) + ") and maxSize (" +
           std::to_string(maxSize) + ") must be above 0 and in order";
  }
  if (!(clearView.x >= 0 && clearView.x < clearView.z && clearView.z <= 1 && clearView.y >= 0 &&
        clearView.y < clearView.w && clearView.w <= 1)) {
    return "clearView must be a rectangle inside [0, 1] x [0, 1] (min x, min y, max x, max y)";
  }
  return {};
}

void LMCameraController::Start() {
  // The targets start where the camera is, so it starts at rest.
  cam_ = GetComponent<Camera>();
  if (cam_) wheel_ = cam_->orthographicSize;
  translation_ = transform().position();
}

void LMCameraController::ShowAtOnce(std::span<const glm::vec3> points) {
  std::vector<Area> areas;
  for (const glm::vec3& point : points) areas.push_back({point, Rect{}});
  ShowAreas(areas, std::nullopt);
}

void LMCameraController::ShowAtOnce(std::span<const Area> areas, Rect clear) {
  ShowAreas(areas, clear, true, true);
}

void LMCameraController::EaseToShow(std::span<const Area> areas, Rect clear) {
  ShowAreas(areas, clear, false);
}

LMCameraController::Fit LMCameraController::FitAt(const Camera& camera,
                                                  std::span<const glm::vec2> offsets,
                                                  std::span<const Area> areas, Rect keep,
                                                  float size) const {
  // A shift of the view in viewport units, one axis at a time: the range of shifts that keeps
  // the camera within its bounds, narrowed by each area that can still join the others.
  const glm::vec2 span(2 * size * camera.aspect(), 2 * size);
  const glm::vec2 centre(-mouseX_, mouseY_);  // where the offsets put the camera
  glm::vec2 lo((-maxX - centre.x) / span.x, (-maxY - centre.y) / span.y);
  glm::vec2 hi((maxX - centre.x) / span.x, (maxY - centre.y) / span.y);
  const glm::vec2 pixels = glm::max(
      glm::vec2(static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())),
      glm::vec2(1));
  Fit fit;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Area& area = areas[i];
    // Where the point itself may be for its box to lie in the part kept, in viewport units.
    const glm::vec2 clearMin = (keep.min - area.box.min) / pixels;
    const glm::vec2 clearMax = (keep.max() - area.box.max()) / pixels;
    // The viewport point as seen from where the offsets put the camera.
    const glm::vec2 v = glm::vec2(0.5f) + offsets[i] / span;
    const glm::vec2 needLo = glm::max(lo, v - clearMax);
    const glm::vec2 needHi = glm::min(hi, v - clearMin);
    // Half an area in view is no use: it joins on both axes or not at all.
    if (needLo.x > needHi.x || needLo.y > needHi.y) continue;
    lo = needLo;
    hi = needHi;
    ++fit.joined;
  }
  fit.shift = glm::clamp(glm::vec2(0), lo, hi) * span;
  return fit;
}

void LMCameraController::ShowAreas(std::span<const Area> areas, std::optional<Rect> clear,
                                   bool atOnce, bool zoomOut) {
  Camera* camera = GetComponent<Camera>();  // Start may not have run yet
  if (!camera || !camera->orthographic || areas.empty()) return;
  if (!(fitFrom_ > 0)) fitFrom_ = camera->orthographicSize;
  shown_.assign(areas.begin(), areas.end());
  shownClear_ = clear;
  shownZooms_ = zoomOut;
  shownAspect_ = camera->aspect();
  steered_ = false;
  const glm::vec2 pixels = glm::max(glm::vec2(static_cast<float>(camera->pixelWidth()),
                                               static_cast<float>(camera->pixelHeight())),
                                     glm::vec2(1));
  const Rect keep = clear ? *clear
                          : Rect::FromCorners(glm::vec2(clearView.x, clearView.y) * pixels,
                                              glm::vec2(clearView.z, clearView.w) * pixels);
  // Each point's offset from where the pan offsets put the camera, in world units along the
  // view's axes: an orthographic view at another size only scales them.
  const glm::vec3 at = transform().position();
  const glm::vec2 centre(-mouseX_, mouseY_);
  const float size = camera->orthographicSize;
  const glm::vec2 span(2 * size * camera->aspect(), 2 * size);
  std::vector<glm::vec2> offsets;
  offsets.reserve(areas.size());
  for (const Area& area : areas) {
    const glm::vec3 seen = camera->WorldToViewportPoint(area.point);
    offsets.push_back((glm::vec2(seen) - glm::vec2(0.5f)) * span + glm::vec2(at) - centre);
  }
  float shownSize = size;
  if (zoomOut) {
    // From the scene's own zoom out, a step at a time, to the nearest that holds every area;
    // where even the farthest cannot, the scene's zoom with the areas that join there.
    constexpr float kStep = 0.125f;
    shownSize = fitFrom_;
    // Farther out the areas come closer together on the screen, their boxes keep their size:
    // a zoom at which two boxes would meet is no use.
    auto apart = [&](float s) {
      const float perUnit = pixels.y / (2 * s);
      for (std::size_t i = 0; i < areas.size(); ++i) {
        for (std::size_t j = i + 1; j < areas.size(); ++j) {
          const Rect a{offsets[i] * perUnit + areas[i].box.min, areas[i].box.size};
          const Rect b{offsets[j] * perUnit + areas[j].box.min, areas[j].box.size};
          if (a.Overlaps(b)) return false;
        }
      }
      return true;
    };
    for (float s = fitFrom_;; s = std::min(s + kStep, maxSize)) {
      if (s > fitFrom_ && !apart(s)) break;
      if (FitAt(*camera, offsets, areas, keep, s).joined == areas.size()) {
        shownSize = s;
        break;
      }
      if (s >= maxSize) break;
    }
    wheel_ = shownSize;
    if (atOnce) camera->orthographicSize = shownSize;
  }
  const Fit fit = FitAt(*camera, offsets, areas, keep, shownSize);
  mouseX_ = ClampToBound(-(centre.x + fit.shift.x), maxX);
  mouseY_ = ClampToBound(centre.y + fit.shift.y, maxY);
  translation_.z = at.z;
  Pan(0, 0);
  if (atOnce) transform().SetPosition(translation_);
}

void LMCameraController::PanBy(float dx, float dy) {
  steered_ = true;
  Pan(dx, dy);
}

void LMCameraController::Pan(float dx, float dy) {
  mouseX_ = ClampToBound(mouseX_ + dx * sensitivity, maxX);
  mouseY_ = ClampToBound(mouseY_ - dy * sensitivity, maxY);
  // The offsets are absolute; only z is carried over, through the object's local space
  // (inverse rotation and scale, no translation).
  const glm::vec4 world(-mouseX_, mouseY_, translation_.z, 0);
  translation_ = glm::vec3(transform().worldToLocalMatrix() * world);
}

void LMCameraController::GrabPan(glm::vec2 pixels) {
  if (pixels == glm::vec2(0)) return;
  steered_ = true;
  const Camera* camera = cam_.get();
  const float height = camera ? static_cast<float>(camera->pixelHeight()) : 0;
  if (!camera || !camera->orthographic || height <= 0) return;
  // An orthographic view shifts every depth alike: a world unit is height / (2 size) pixels.
  const float unitsPerPixel = 2 * camera->orthographicSize / height;
  mouseX_ = ClampToBound(mouseX_ + pixels.x * unitsPerPixel, maxX);
  mouseY_ = ClampToBound(mouseY_ - pixels.y * unitsPerPixel, maxY);
  Pan(0, 0);
  // No easing while the map is held: it stays under the pointer.
  const glm::vec3 at = transform().position();
  transform().SetPosition({translation_.x, translation_.y, at.z});
}

void LMCameraController::MouseControl(const Input& in) {
  if (!panFollowsPointer) {
    if (in.GetMouseButton(1)) {
      const float dx = in.GetAxis("Mouse X"), dy = in.GetAxis("Mouse Y");
      steered_ = steered_ || dx != 0 || dy != 0;
      Pan(dx, dy);
    }
    return;
  }
  if (in.GetMouseButtonDown(0))
    leftGrabs_ = !scene().Service<EventSystem>().IsPointerOverGameObject();
  if (!in.GetMouseButton(0)) leftGrabs_ = false;
  // The movement of the frame a button goes down brought the pointer to the press: no drag.
  const bool rightDrags = in.GetMouseButton(1) && !in.GetMouseButtonDown(1);
  const bool leftDrags = leftGrabs_ && !in.GetMouseButtonDown(0);
  if (rightDrags || leftDrags) GrabPan(in.mouseDelta());
}

void LMCameraController::TouchControl(const Input& in) {
  const Touch& first = in.GetTouch(0);
  if (first.fingerId != heldFinger_ || first.phase == TouchPhase::kBegan) {
    heldFinger_ = first.fingerId;
    fingerPans_ = !scene().Service<EventSystem>().IsPointerOverGameObject(first.fingerId);
  }
  if (in.touchCount() == 1) {
    // A finger's pixels count as the mouse's, so a drag pans as far either way.
    if (fingerPans_ && panFollowsPointer) return GrabPan(first.deltaPosition);
    if (fingerPans_ && first.deltaPosition != glm::vec2(0)) {
      steered_ = true;
      Pan(first.deltaPosition.x * Input::kMouseAxisPerPixel,
          first.deltaPosition.y * Input::kMouseAxisPerPixel);
    }
    return;
  }
  if (in.touchCount() != 2) return;
  const Touch& second = in.GetTouch(1);
  const float before =
      glm::distance(first.position - first.deltaPosition, second.position - second.deltaPosition);
  const float now = glm::distance(first.position, second.position);
  constexpr float kLeastSpread = 8;  // pixels: fingers on one spot say nothing
  if (before < kLeastSpread || now < kLeastSpread) return;
  steered_ = steered_ || before != now;
  wheel_ = std::clamp(wheel_ * before / now, minSize, std::max(minSize, maxSize));
}

void LMCameraController::Update() {
  if (const Input* in = context().Find<Input>()) {
    if (const float turned = in->GetAxis("Mouse ScrollWheel"); turned != 0) {
      steered_ = true;
      wheel_ = std::clamp(wheel_ + turned * kWheelFactor, minSize, std::max(minSize, maxSize));
    }
    if (in->touchCount() > 0) {
      TouchControl(*in);
    } else {
      heldFinger_ = -1;
      MouseControl(*in);
    }
  }
  // A window of another shape shows another part of the map: the player's place again, as
  // long as the player has not chosen a view of their own.
  if (cam_ && !steered_ && !shown_.empty() && cam_->aspect() != shownAspect_) {
    const std::vector<Area> areas = shown_;  // ShowAreas keeps its own copy
    ShowAreas(areas, shownClear_, true, shownZooms_);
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
