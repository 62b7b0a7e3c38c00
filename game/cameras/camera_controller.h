// CameraController: the battle camera of a level. Turns its rig about the world's vertical
// axis (yaw) and horizontal right axis (pitch) and eases the main camera's orthographic size
// towards a zoom target; the user-interface camera always takes the main camera's size. The
// mouse drives it on desktop runs, the touch screen on Android. In Normal mode only the yaw
// turns; in Game mode the pitch turns too and the mouse wheel zooms. The placement tool
// freezes it while a tower is dragged; the level controller switches it to Game mode on Play.
//
// On a desktop run the platform flags follow the device in use: while touches arrive the
// camera is in touch mode (Android set, PC clear), and a mouse move puts it back. In touch mode
// one finger that went down on the field (not on the interface) turns the camera, and in Game
// mode two fingers pinch the zoom: the zoom target scales with the fingers' distance. Both
// the wheel and the pinch keep the zoom target within [minOrtSize, maxOrtSize].
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_lock_flags.h"
#include "game/level/game_camera.h"

namespace gk {

class Input;

class CameraController : public Component, public CameraLockFlags, public GameCamera {
  GK_COMPONENT(CameraController)

  // Easing rate of the rotation and the zoom: the share of the way covered is this times the
  // frame time, so a frame of 0.1 s or more snaps to the targets.
  static constexpr float kEaseRate = 10;

  // The level's battle camera, published when the component is created.
  static Ref<CameraController> current;

  Ref<Camera> mainCamera;           // draws the battlefield; its size eases towards ortSize
  Ref<Camera> UICamera;             // draws the user interface; takes the main camera's size
  float mouseX = 0;                 // yaw target, degrees; never wrapped
  float mouseY = 0;                 // pitch target, degrees; clamped every frame
  float ortSize = 0;                // zoom target, world units; unbounded
  float minAngle = 0;               // lowest pitch, degrees
  float maxAngle = 90;              // highest pitch, degrees
  float sensitivity = 1;            // degrees (and zoom units) per unit of the mouse axes
  float androidSensitivity = 0.1f;  // degrees per pixel of finger movement
  float minOrtSize = 3;             // the closest zoom the wheel and the pinch reach
  float maxOrtSize = 20;            // the farthest
  glm::vec2 initialT1Pos{0};        // where the first finger of a two-finger touch went down
  glm::vec2 initialT2Pos{0};        // where the second finger went down
  bool Android = false;             // touch control; set by code on Android, never cleared
  bool PC = false;                  // mouse control; set by code on desktop runs, never cleared
  bool isBlock = false;             // frozen: the per-frame update does nothing at all
  CameraMode cameraMode = CameraMode::Normal;  // which inputs act

  void Reflect(FieldVisitor& v) override;
  // Refuses pitch limits the wrong way round, which no pitch could satisfy.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void BlockMovement() override { isBlock = true; }
  void UnblockMovement() override { isBlock = false; }
  void SetCameraMode(CameraMode mode) override { cameraMode = mode; }
  void SetCameraOrthographicSize(float value) override { ortSize = value; }

  // One step of mouse input; moves the targets only.
  void WindowsControll();
  // One step of touch input; moves the targets only.
  void AndroidControll();

  // The three distances of the latest two-finger frame, in pixels: between the stored
  // touch-down points, between the fingers now, and between their movements of that frame.
  struct TwoFingerDistances {
    float initial = 0;
    float current = 0;
    float movement = 0;
  };
  [[nodiscard]] const TwoFingerDistances& lastTwoFingerDistances() const { return twoFinger_; }

 protected:
  // Live on a desktop run, so the placement tool sees the device in use even before this
  // frame's Update has set the fields.
  [[nodiscard]] bool AndroidFlag() const override;
  [[nodiscard]] bool PCFlag() const override;

 private:
  // Input, pitch clamp, then one easing step of rotation and zoom.
  void CameraMoving();
  // The two-finger bookkeeping and its debug line, then the pinch.
  void TwoFingerTouch(const Input& input);
  [[nodiscard]] const Input* input() const;
  // Touch mode by the device in use, on a run whose platform lets the device decide.
  [[nodiscard]] bool TouchNow() const;
  void FollowDevice();
  [[nodiscard]] float ClampZoom(float size) const;

  TwoFingerDistances twoFinger_;  // the latest two-finger frame's distances
  bool followsDevice_ = false;    // a desktop run: the flags follow mouse and touch
  int turnFinger_ = -1;           // the finger that turns the camera, -1 when none does
  int heldFinger_ = -1;           // the first finger, while it stays down
};

inline Ref<CameraController> CameraController::current;

}  // namespace gk
