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
// the wheel and the pinch keep the zoom target within [minOrtSize, maxOrtSize], where the
// zoom-out limit grows to whatever the whole field needs to fit the screen.
//
// The start view: with a building rectangle to frame (`frameArea`), the rig's pivot and the
// zoom are worked out so the rectangle and the keep (its foot and its top) show between the
// HUD's top cards and its tower buttons, at the window's shape. The scene starts in that view,
// Play frames it again, and a window of another shape gets it again until the player moves the
// camera. Panning moves the pivot over the ground, held within the field: the arrow keys and
// W, A, S, D, a drag with the middle button, the pointer at the window's edge (when
// `edgePan` is on), and two fingers moving together. Home, or a double tap on the field,
// centres the keep again.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_lock_flags.h"
#include "game/level/game_camera.h"

namespace gk {

class Canvas;
class Input;
class RestrictedArea;

// The player's choices for every level's battle camera, set by the front end in the context.
struct BattleCameraOptions {
  bool edgePan = false;  // the pointer at the window's edge pans (full-screen play, say)
};

class CameraController : public Component, public CameraLockFlags, public GameCamera {
  GK_COMPONENT(CameraController)

  // Easing rate of the rotation and the zoom: the share of the way covered is this times the
  // frame time, so a frame of 0.1 s or more snaps to the targets.
  static constexpr float kEaseRate = 10;

  // The level's battle camera, published when the component is created.
  static thread_local Ref<CameraController> current;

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
  Ref<RestrictedArea> frameArea;    // the building rectangle the start view shows; none: no framing
  Ref<GameObject> keep;             // the keep the start view shows with it, and Home centres
  float keepHeight = 6;             // from the keep's foot to its top (and health bar), world units
  float towerHeight = 3;            // how high a tower in the rectangle stands, world units
  Ref<Canvas> hud;                  // the HUD the view keeps clear of, for its scale
  float hudTop = 116;               // the HUD's units along the top that its cards cover
  float hudBottom = 92;             // the HUD's units along the bottom that its tower buttons cover
  float panSpeed = 1.5f;            // key and edge pan: world units a second per unit of zoom
  bool edgePan = false;             // the pointer at the window's edge pans; the run's
                                    // BattleCameraOptions decide when there are any

  // Seconds between the two taps of a double tap, and the pixels they may lie apart.
  static constexpr float kDoubleTapSeconds = 0.35f;
  static constexpr float kDoubleTapPixels = 40;
  // Pixels from the window's edge where the pointer pans, when edgePan is on.
  static constexpr float kEdgePixels = 8;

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
  // Play: the start view again (nothing without a building rectangle to frame).
  void ShowStartView() override;

  // A view of the battle camera: the point of the ground it turns about and its size.
  struct View {
    glm::vec3 pivot{0};
    float size = 1;
  };
  // The view at `rotation` whose screen of `screen` pixels shows every one of `points` inside
  // the band left clear of `top` and `bottom` pixels (and `side` pixels at either side), its
  // pivot on the ground plane at height `groundY`. Nothing when there are no points.
  [[nodiscard]] static std::optional<View> FitView(const glm::quat& rotation,
                                                   std::span<const glm::vec3> points,
                                                   glm::vec2 screen, float top, float bottom,
                                                   float side, float groundY);
  // The start view at the target angles and the screen's present shape, if there is one.
  [[nodiscard]] std::optional<View> StartView() const;
  // The pivot the camera eases to, and where panning may take it: the field's rectangle (x, z).
  [[nodiscard]] glm::vec3 pivotTarget() const { return pivot_; }
  [[nodiscard]] glm::vec4 panBounds() const;
  // The pixels along the top and the bottom of the screen the HUD covers.
  [[nodiscard]] glm::vec2 HudBand() const;
  // Moves the pivot target over the ground by `ground` (x, z), held within the pan bounds.
  void PanBy(glm::vec2 ground);
  // Moves it so that the field's picture moves by `pixels` on the screen (x right, y up) at
  // the present zoom and angles: a dragging pointer's move keeps the ground under it.
  void PanByPixels(glm::vec2 pixels);
  // Pans so that the ground point `world` shows at the middle of the band the HUD leaves
  // clear, at the present zoom (as far as the pan bounds let it).
  void ShowAt(const glm::vec3& world);
  // The keep there.
  void CentreOnKeep();
  // The view has eased to its targets: the pivot and the zoom have arrived.
  [[nodiscard]] bool Settled() const;
  // The farthest zoom: maxOrtSize, or what the whole field needs to fit, if that is more.
  [[nodiscard]] float ZoomOutLimit() const;
  // A zoom the player chose (by wheel, pinch or pad): the zoom target, held within
  // [minOrtSize, ZoomOutLimit()].
  void ZoomTo(float size);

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
  // The rotation the rig eases to.
  [[nodiscard]] glm::quat TargetRotation() const;
  // The pivot that shows the ground point `at` at the screen point `screenPoint`.
  [[nodiscard]] glm::vec3 PivotShowing(const glm::vec3& at, glm::vec2 screenPoint) const;
  // Key, edge and middle-button panning, Home.
  void PanControl(const Input& input);
  // The two-finger pan and the double tap.
  void TouchPan(const Input& input);
  void ApplyStartView(bool snap);
  // The player moved the camera: the start view no longer follows the window's shape.
  void Moved() { framed_ = false; }

  TwoFingerDistances twoFinger_;  // the latest two-finger frame's distances
  bool followsDevice_ = false;    // a desktop run: the flags follow mouse and touch
  int turnFinger_ = -1;           // the finger that turns the camera, -1 when none does
  int heldFinger_ = -1;           // the first finger, while it stays down
  glm::vec3 pivot_{0};            // the pivot target, eased towards like the zoom
  bool framed_ = false;           // the start view stands: a new screen shape frames it again
  glm::vec2 framedScreen_{0};     // the screen size it was framed for
  double lastTapTime_ = -10;      // unscaled time and place of the latest single touch-down
  glm::vec2 lastTapAt_{0};
};

inline thread_local Ref<CameraController> CameraController::current;

}  // namespace gk
