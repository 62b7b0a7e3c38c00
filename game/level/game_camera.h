// GameCamera: what the level controller asks of the battle camera when play begins. The
// battle camera component implements it; the controller holds the camera as a plain
// component reference and reaches it through this interface, so a level runs without one.
#pragma once

namespace gk {

enum class CameraMode { Game = 0, Normal = 1 };
[[nodiscard]] constexpr int EnumCount(CameraMode) { return 2; }

class GameCamera {
 public:
  virtual ~GameCamera() = default;
  virtual void SetCameraMode(CameraMode mode) = 0;
  // Eases the orthographic size towards `size`.
  virtual void SetCameraOrthographicSize(float size) = 0;
  // Eases to the level's start view: its building area and keep clear of the HUD.
  virtual void ShowStartView() = 0;
};

}  // namespace gk
