// ScriptedInput: timed input events fed through Input's feeding calls.
#include "engine/input/scripted_input.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace gk {

ScriptedInput& ScriptedInput::AtFrame(std::int64_t frame) {
  // The trigger stays in force for all actions added after it, until the next AtFrame or AtTime.
  byFrame_ = true;
  frame_ = frame;
  return *this;
}

ScriptedInput& ScriptedInput::AtTime(double seconds) {
  byFrame_ = false;
  seconds_ = seconds;
  return *this;
}

ScriptedInput& ScriptedInput::Add(Kind kind, int code, glm::vec2 position, float amount) {
  Action a;
  // Each action takes its own copy of the trigger, so changing it later does not move actions
  // already added.
  a.byFrame = byFrame_;
  a.frame = frame_;
  a.seconds = seconds_;
  a.kind = kind;
  a.code = code;
  a.position = position;
  a.amount = amount;
  actions_.push_back(a);
  return *this;
}

ScriptedInput& ScriptedInput::PressKey(KeyCode key) {
  return Add(Kind::kKeyDown, static_cast<int>(key));
}
ScriptedInput& ScriptedInput::ReleaseKey(KeyCode key) {
  return Add(Kind::kKeyUp, static_cast<int>(key));
}
ScriptedInput& ScriptedInput::PressMouse(int button) { return Add(Kind::kMouseDown, button); }
ScriptedInput& ScriptedInput::ReleaseMouse(int button) { return Add(Kind::kMouseUp, button); }
ScriptedInput& ScriptedInput::MoveMouse(glm::vec2 position) {
  return Add(Kind::kMouseMove, 0, position);
}
ScriptedInput& ScriptedInput::Wheel(float notches) { return Add(Kind::kWheel, 0, {}, notches); }
ScriptedInput& ScriptedInput::Click(glm::vec2 position, int button) {
  // The move comes first so the pointer is in place when the press is read. All three share one
  // trigger and are fed together. Two clicks of one button under the same trigger read as a single
  // press, because the second press cancels the waiting release.
  return MoveMouse(position).PressMouse(button).ReleaseMouse(button);
}
ScriptedInput& ScriptedInput::TouchDown(int fingerId, glm::vec2 position) {
  return Add(Kind::kTouchDown, fingerId, position);
}
ScriptedInput& ScriptedInput::TouchMove(int fingerId, glm::vec2 position) {
  return Add(Kind::kTouchMove, fingerId, position);
}
ScriptedInput& ScriptedInput::TouchUp(int fingerId, glm::vec2 position) {
  return Add(Kind::kTouchUp, fingerId, position);
}
ScriptedInput& ScriptedInput::TouchCancel(int fingerId) {
  return Add(Kind::kTouchCancel, fingerId);
}
ScriptedInput& ScriptedInput::Tap(int fingerId, glm::vec2 position) {
  return TouchDown(fingerId, position).TouchUp(fingerId, position);
}

void ScriptedInput::Apply(Input& input, const Action& a) {
  switch (a.kind) {
    case Kind::kKeyDown:
      // code was stored as a plain int; Input checks its range and ignores a key or button it does
      // not have.
      input.KeyDown(static_cast<KeyCode>(a.code));
      break;
    case Kind::kKeyUp:
      input.KeyUp(static_cast<KeyCode>(a.code));
      break;
    case Kind::kMouseDown:
      input.MouseButtonDown(a.code);
      break;
    case Kind::kMouseUp:
      input.MouseButtonUp(a.code);
      break;
    case Kind::kMouseMove:
      input.MouseMove(a.position);
      break;
    case Kind::kWheel:
      input.MouseWheel(a.amount);
      break;
    case Kind::kTouchDown:
      input.TouchDown(a.code, a.position);
      break;
    case Kind::kTouchMove:
      input.TouchMove(a.code, a.position);
      break;
    case Kind::kTouchUp:
      input.TouchUp(a.code, a.position);
      break;
    case Kind::kTouchCancel:
      input.TouchCancel(a.code);
      break;
  }
}

int ScriptedInput::Feed(Input& input, std::int64_t frame, double seconds) {
  int count = 0;
  // Frame and time triggers can be mixed in any order, so an action that is not due does not end
  // the search: later ones may be. firstOpen_ only skips the finished run at the front, which
  // keeps long scripts cheap.
  for (std::size_t i = firstOpen_; i < actions_.size(); ++i) {
    Action& a = actions_[i];
    if (a.done) continue;
    // Comparing with <= still feeds an action whose exact frame or time was passed over. The small
    // margin absorbs rounding in a summed clock: ten steps of 0.1 come to just under 1.0, yet
    // AtTime(1.0) is due.
    const bool due = a.byFrame ? a.frame <= frame : a.seconds <= seconds + 1e-9;
    if (!due) continue;
    Apply(input, a);
    // Marking the action here is what keeps it from being fed again, since its trigger stays due
    // in every later frame.
    a.done = true;
    ++fed_;
    ++count;
  }
  while (firstOpen_ < actions_.size() && actions_[firstOpen_].done) ++firstOpen_;
  return count;
}

int ScriptedInput::Feed(Input& input, const Time& time) {
  return Feed(input, time.frameCount(), time.unscaledTime());
}

}  // namespace gk
