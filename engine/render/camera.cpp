// Camera: projections, and the mappings between world, viewport and screen points.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/render/render_world.h"

namespace gk {

namespace {

// Half the view's width and height at depth 1 (perspective) or at any depth (orthographic).
// A size or angle of 0 from a file would divide by zero in the mappings; keep it positive.
glm::vec2 HalfExtent(const Camera& c) {
  constexpr float kTiny = 1e-6f;
  if (c.orthographic) {
    // The sign of the size is dropped, so -5 frames the same view as 5. At 1280 x 720 a size of 5
    // gives a half height of 5 and a half width of about 8.89.
    const float h = std::max(std::abs(c.orthographicSize), kTiny);
    return {h * c.aspect(), h};
  }
  // The clamp keeps the half angle below 90 degrees, where the tangent would run off to infinity.
  // An angle of 60 gives tan(30°), about 0.577, and at 16:9 a half width of about 1.026.
  const float t =
      std::max(std::tan(glm::radians(std::clamp(c.fieldOfView, 0.01f, 179.0f)) * 0.5f), kTiny);
  return {t * c.aspect(), t};
}

}  // namespace

// slot_ is left out: it is a place in the RenderWorld that holds only while the camera is enabled,
// not content.
void Camera::Reflect(FieldVisitor& v) {
  GK_FIELD(v, orthographic);
  GK_FIELD(v, orthographicSize);
  GK_FIELD(v, fieldOfView);
  GK_FIELD(v, nearClipPlane);
  GK_FIELD(v, farClipPlane);
  GK_FIELD(v, backgroundColor);
}

void Camera::OnEnable() { scene().Service<RenderWorld>().cameras.Add(this, slot_); }

// FindService may come back null, in which case there is no list left to leave. Remove needs the
// same slot_ that Add was given.
void Camera::OnDisable() {
  if (auto* world = scene().FindService<RenderWorld>()) world->cameras.Remove(this, slot_);
}

// A tagged camera wins at once wherever it stands in the list; the first live one is only
// remembered as the fallback. Destroyed cameras can still be listed, so they are skipped before
// either test.
Camera* Camera::main(Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.Service<RenderWorld>().cameras.items()) {
    if (c->destroyed()) continue;
    if (c->gameObject()->CompareTag(kMainCameraTag)) return c;
    if (!first) first = c;
  }
  return first;
}

int Camera::pixelWidth() const { return Display::Of(context()).width; }
int Camera::pixelHeight() const { return Display::Of(context()).height; }
float Camera::aspect() const { return Display::Of(context()).aspect(); }

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation alone. With the object's scale in it, view depths would stop
  // being world units and the matrix would disagree with WorldToViewportPoint, which ignores scale
  // too.
  const glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // Taking the box from HalfExtent keeps the drawn picture in step with the point mappings,
    // which use the same extents.
    const glm::vec2 h = HalfExtent(*this);
    return glm::orthoLH_NO(-h.x, h.x, -h.y, h.y, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::viewProjectionMatrix() const {
  return projectionMatrix() * worldToCameraMatrix();
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewportPoint) const {
  const Transform& t = transform();
  const glm::quat r = t.rotation();
  // Viewport [0, 1] becomes [-1, 1], so the centre (0.5, 0.5) maps to (0, 0) and its ray runs
  // straight along forward.
  const glm::vec2 ndc = viewportPoint * 2.0f - 1.0f;
  const glm::vec2 h = HalfExtent(*this);
  if (orthographic) {
    const glm::vec3 local(ndc.x * h.x, ndc.y * h.y, nearClipPlane);
    return {t.position() + r * local, r * glm::vec3(0, 0, 1)};
  }
  // A point on the plane at depth 1, so scaling it by the near distance lands on the near plane.
  // With 60 degrees, 16:9 and near 0.3, the top-right corner (1.026, 0.577, 1) starts the ray at
  // (0.308, 0.173, 0.3).
  const glm::vec3 atDepthOne(ndc.x * h.x, ndc.y * h.y, 1);
  return {t.position() + r * (atDepthOne * nearClipPlane), glm::normalize(r * atDepthOne)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screenPoint) const {
  const glm::vec2 size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
  // At least one pixel per axis, so a display of zero size does not divide by zero.
  return ViewportPointToRay(screenPoint / glm::max(size, glm::vec2(1)));
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const glm::vec2 h = HalfExtent(*this);
  glm::vec2 ndc(local.x / h.x, local.y / h.y);
  if (!orthographic) {
    // A point in the camera's own plane has no projection; keep the sign and stay finite.
    const float depth = std::abs(local.z) < 1e-6f ? std::copysign(1e-6f, local.z) : local.z;
    ndc /= depth;
  }
  // Returns the true local.z, not the adjusted divisor, so callers can test its sign. Behind a
  // perspective camera the negative divisor mirrors x and y, which makes those two meaningless
  // unless z is checked.
  return {(ndc + 1.0f) * 0.5f, local.z};
}

std::optional<glm::vec2> Camera::MainScreenPoint(Scene& scene, const glm::vec3& world) {
  Camera* camera = main(scene);
  if (!camera) return std::nullopt;
  const glm::vec3 p = camera->WorldToScreenPoint(world);
  if (p.z <= 0) return std::nullopt;
  return glm::vec2(p);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 vp = WorldToViewportPoint(world);
  return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

// Undoes WorldToViewportPoint: perspective multiplies by the depth that the other divides by. With
// 60 degrees and 16:9, (1, 0.5, 10) lies about 10.26 to the right and 10 ahead. At depth 0 every
// perspective point collapses onto the camera's position.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewportPoint) const {
  const Transform& t = transform();
  const glm::vec2 ndc = glm::vec2(viewportPoint) * 2.0f - 1.0f;
  const glm::vec2 h = HalfExtent(*this);
  const float depth = viewportPoint.z;
  const glm::vec3 local = orthographic ? glm::vec3(ndc.x * h.x, ndc.y * h.y, depth)
                                       : glm::vec3(ndc.x * h.x * depth, ndc.y * h.y * depth, depth);
  return t.position() + t.rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const {
  const glm::vec2 size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
  const glm::vec2 vp = glm::vec2(screenPoint) / glm::max(size, glm::vec2(1));
  return ViewportToWorldPoint({vp, screenPoint.z});
}

}  // namespace gk
