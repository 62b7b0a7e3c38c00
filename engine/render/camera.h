// Camera: a view of the scene from its object's world position, looking along the object's +z
// (forward), with +x to the right and +y up on the screen.
//
// Screen points are pixels with the origin at the bottom-left corner and y up, over the
// Display's size; viewport points are the same in [0, 1]. The z of a screen or viewport point
// is the depth: the distance in front of the camera along its forward axis, in world units.
//
// Matrices for OpenGL: both are column-major (upload with transpose = GL_FALSE).
//   worldToCameraMatrix()  world -> view space, the inverse of the camera's position and
//                          rotation (scale ignored). View space keeps the world's handedness:
//                          +x right, +y up, +z forward (left-handed), so there is no z flip.
//   projectionMatrix()     view -> clip space, built with glm's left-handed, [-1, 1]-depth
//                          forms (orthoLH_NO / perspectiveLH_NO): GL's default clip space,
//                          depth -1 at the near plane and +1 at the far plane, GL_LESS depth
//                          test. Nothing is mirrored, so triangles whose corners run
//                          counter-clockwise as seen on screen are front faces (glFrontFace
//                          GL_CCW, GL's default).
//   viewProjectionMatrix() projection * view.
//
// The main camera of a scene is the first enabled camera on an active object tagged
// "MainCamera"; without one, the first enabled camera.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/physics/ray.h"
#include "engine/render/render_slot.h"

namespace gk {

class Scene;

class Camera : public Component {
  GK_COMPONENT(Camera)

  static constexpr const char* kMainCameraTag = "MainCamera";

  bool orthographic = false;   // orthographic projection instead of perspective
  float orthographicSize = 5;  // orthographic: half the view's height, world units
  float fieldOfView = 60;      // perspective: the view's vertical angle, degrees
  float nearClipPlane = 0.3f;  // world units in front of the camera
  float farClipPlane = 1000;   // world units in front of the camera
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};  // the clear colour

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The scene's main camera (see above), or nullptr.
  [[nodiscard]] static Camera* main(Scene& scene);
  // Where the scene's main camera shows a world point, in pixels; none without a main camera
  // or when the point lies behind it. The interface places world-anchored canvases by it.
  [[nodiscard]] static std::optional<glm::vec2> MainScreenPoint(Scene& scene,
                                                                const glm::vec3& world);

  // Pixels of the Display this camera draws to.
  [[nodiscard]] int pixelWidth() const;
  [[nodiscard]] int pixelHeight() const;
  [[nodiscard]] float aspect() const;

  [[nodiscard]] glm::mat4 worldToCameraMatrix() const;
  [[nodiscard]] glm::mat4 projectionMatrix() const;
  [[nodiscard]] glm::mat4 viewProjectionMatrix() const;

  // The ray from the near plane through a screen point (pixels; z is ignored). Orthographic
  // rays all run along the camera's forward; perspective rays fan out from its position.
  // The direction has unit length.
  [[nodiscard]] Ray ScreenPointToRay(const glm::vec2& screenPoint) const;
  [[nodiscard]] Ray ScreenPointToRay(const glm::vec3& screenPoint) const {
    return ScreenPointToRay(glm::vec2(screenPoint));
  }
  [[nodiscard]] Ray ViewportPointToRay(const glm::vec2& viewportPoint) const;

  // A world point as (pixel x, pixel y, depth). A negative depth lies behind the camera.
  [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // A world point as (viewport x, viewport y, depth).
  [[nodiscard]] glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at a screen point (pixels) and depth (z).
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
  // The world point at a viewport point and depth (z).
  [[nodiscard]] glm::vec3 ViewportToWorldPoint(const glm::vec3& viewportPoint) const;

 private:
  RenderSlot slot_;  // place in the scene's RenderWorld while enabled
};

}  // namespace gk
