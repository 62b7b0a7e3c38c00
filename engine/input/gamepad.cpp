// Gamepad: buttons, axes with their dead zone, and the controllers plugged in.
#include "engine/input/gamepad.h"

#include <algorithm>  // Required for: std::clamp, std::find_if
#include <cmath>      // Required for: std::abs

#include "engine/core/context.h"

namespace gk {

Gamepad& Gamepad::Of(Context& context) {
  if (Gamepad* g = context.Find<Gamepad>()) return *g;
  return context.Own<Gamepad>();
}

// Works from the raw value on each call, so SetAxis can store what the driver sent. With a dead
// zone of 0.2, a raw 0.6 on the left x axis reads (0.6 - 0.2) / 0.8 = 0.5, and 0.2 or less reads
// 0. Triggers go through the same dead zone.
float Gamepad::GetAxis(PadAxis axis) const {
  float v = axes_[static_cast<int>(axis)];
  if (axis == PadAxis::kLeftY || axis == PadAxis::kRightY) v = -v;  // y up
  const float size = std::abs(v);
  if (size <= kDeadZone) return 0;
  const float scaled = std::min(1.0f, (size - kDeadZone) / (1 - kDeadZone));
  return v < 0 ? -scaled : scaled;
}

glm::vec2 Gamepad::leftStick() const {
  return {GetAxis(PadAxis::kLeftX), GetAxis(PadAxis::kLeftY)};
}

glm::vec2 Gamepad::rightStick() const {
  return {GetAxis(PadAxis::kRightX), GetAxis(PadAxis::kRightY)};
}

// A button merely held from an earlier frame does not count, while a stick or trigger kept out of
// its dead zone counts in every frame. Comparing with 0 is exact because GetAxis returns a literal
// 0 inside the dead zone.
bool Gamepad::usedThisFrame() const {
  for (const Button& b : buttons_) {
    if (b.down) return true;
  }
  for (int a = 0; a < kPadAxisCount; ++a) {
    if (GetAxis(static_cast<PadAxis>(a)) != 0) return true;
  }
  return false;
}

std::vector<std::string> Gamepad::connectedNames() const {
  std::vector<std::string> names;
  for (const Device& d : connected_) names.push_back(d.name);
  return names;
}

void Gamepad::Connect(std::int32_t instance, const std::string& name) {
  // A repeated report of the same instance is dropped, so one controller is not counted twice.
  for (const Device& d : connected_) {
    if (d.instance == instance) return;
  }
  connected_.push_back({instance, name});
}

void Gamepad::Disconnect(std::int32_t instance) {
  const auto it = std::find_if(connected_.begin(), connected_.end(),
                               [instance](const Device& d) { return d.instance == instance; });
  if (it == connected_.end()) return;
  connected_.erase(it);
  // Button state is shared by all controllers, so it is let go only when none is left to send the
  // releases.
  if (connected_.empty()) ReleaseAll();
}

void Gamepad::ButtonDown(PadButton b) {
  Button& s = buttons_[Index(b)];
  if (s.held) return;
  s.held = true;
  s.down = true;
  s.releasePending = false;
}

void Gamepad::ButtonUp(PadButton b) {
  Button& s = buttons_[Index(b)];
  // Also lets ReleaseAll call this for every button without raising up edges on idle ones.
  if (!s.held) return;
  if (s.down) {  // pressed in this very frame: the press is seen first
    s.releasePending = true;
    return;
  }
  s.held = false;
  s.up = true;
}

void Gamepad::SetAxis(PadAxis axis, float value) {
  // Triggers have no negative half, so their lower bound is 0.
  const bool trigger = axis == PadAxis::kTriggerLeft || axis == PadAxis::kTriggerRight;
  axes_[static_cast<int>(axis)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Gamepad::ReleaseAll() {
  // Going through ButtonUp keeps the edges: a button pressed in this frame stays held until
  // EndFrame, while the axes drop to 0 at once.
  for (int b = 0; b < kPadButtonCount; ++b) ButtonUp(static_cast<PadButton>(b));
  axes_.fill(0);
}

void Gamepad::EndFrame() {
  for (Button& s : buttons_) {
    // Old edges are cleared first, so an up edge raised by a pending release below lasts through
    // the next frame.
    s.down = false;
    s.up = false;
    if (s.releasePending) {
      s.releasePending = false;
      s.held = false;
      s.up = true;
    }
  }
}

}  // namespace gk
