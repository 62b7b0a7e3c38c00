// Gamepad: the game controllers of the run in the current frame, for every component to read:
// the buttons held and their edges (down, up), the two sticks and the triggers, and which
// controllers are plugged in. All controllers count as one pad: a press on any of them is a
// press. The front end feeds it from its controller events (plugging in and out too) before
// each frame and calls EndFrame after it; tests feed it directly or through those events.
//
// Sticks read -1..1 with x right and y up positive, and 0 inside the dead zone (a stick at
// rest never reads exactly 0 on real hardware). Triggers read 0..1.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace gk {

class Context;

enum class PadButton {
  kA,
  kB,
  kX,
  kY,
  kBack,
  kGuide,
  kStart,
  kLeftStick,
  kRightStick,
  kLeftShoulder,
  kRightShoulder,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
};
inline constexpr int kPadButtonCount = 15;

enum class PadAxis { kLeftX, kLeftY, kRightX, kRightY, kTriggerLeft, kTriggerRight };
inline constexpr int kPadAxisCount = 6;

class Gamepad {
 public:
  static constexpr float kDeadZone = 0.2f;  // stick deflection read as rest

  Gamepad() = default;
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // The run's pad: the one in the context, else a new one put there.
  static Gamepad& Of(Context& context);

  // ---- reading -----------------------------------------------------------------------

  [[nodiscard]] bool GetButton(PadButton b) const { return buttons_[Index(b)].held; }
  [[nodiscard]] bool GetButtonDown(PadButton b) const { return buttons_[Index(b)].down; }
  [[nodiscard]] bool GetButtonUp(PadButton b) const { return buttons_[Index(b)].up; }
  // An axis with the dead zone applied and rescaled, so a stick leaving it starts from 0.
  [[nodiscard]] float GetAxis(PadAxis axis) const;
  // The left and right sticks (x right, y up).
  [[nodiscard]] glm::vec2 leftStick() const;
  [[nodiscard]] glm::vec2 rightStick() const;
  // Something happened on a pad in this frame: a button went down or a stick or trigger
  // was out of its dead zone. The game takes it as the pad being the device in use.
  [[nodiscard]] bool usedThisFrame() const;
  [[nodiscard]] int connectedCount() const { return static_cast<int>(connected_.size()); }
  // Names of the controllers plugged in, in the order they came.
  [[nodiscard]] std::vector<std::string> connectedNames() const;

  // ---- feeding (the front end) -------------------------------------------------------

  // A controller (by the driver's instance id) was plugged in or taken out. Taking the last
  // one out lets go of every button and centres the sticks: nothing stays held.
  void Connect(std::int32_t instance, const std::string& name);
  void Disconnect(std::int32_t instance);
  // A button already down is not pressed again; a release of one that is up is ignored.
  // A press and a release in one frame are both seen: the release in the next frame.
  void ButtonDown(PadButton b);
  void ButtonUp(PadButton b);
  // Raw axis values: sticks -1..1 with y DOWN positive as drivers report them, triggers 0..1.
  void SetAxis(PadAxis axis, float value);
  // Lets go of everything, as when the window loses focus.
  void ReleaseAll();

  // Clears the frame's edges and applies releases held over from the frame of their press.
  void EndFrame();

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
    bool releasePending = false;
  };
  struct Device {
    std::int32_t instance;
    std::string name;
  };
  [[nodiscard]] static int Index(PadButton b) { return static_cast<int>(b); }

  std::array<Button, kPadButtonCount> buttons_{};  // by PadButton
  std::array<float, kPadAxisCount> axes_{};        // raw, by PadAxis
  std::vector<Device> connected_;                  // in order of plugging in
};

}  // namespace gk
