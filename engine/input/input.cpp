// Input: button edges, named buttons and axes, the pointer and the touches of a frame.
#include "engine/input/input.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace gk {

// ---- buttons ---------------------------------------------------------------------------

void Input::Press(Button& b) {
  // Tested before held, because a button waiting for its release still has held set. The other way
  // round this press would pass for a repeat and the release would still go out at the end of the
  // frame.
  if (b.releasePending) {
    b.releasePending = false;  // down, up, down in one frame: it simply stays down
    return;
  }
  if (b.held) return;  // repeat
  b.held = true;
  b.down = true;
}

void Input::Release(Button& b) {
  // A release without a press raises no up edge, and a second release in the same frame changes
  // nothing.
  if (!b.held || b.releasePending) return;
  if (b.down) {
    b.releasePending = true;  // let the press be seen for a whole frame first
    return;
  }
  b.held = false;
  b.up = true;
}

// Runs once per button at the end of a frame. A key that goes down and up in frame 1 reads down
// and held there; this call turns that into up for frame 2, and the next call clears it. The edges
// must be cleared before the pending release sets up, or that edge would be lost.
void Input::ClearEdges(Button& b) {
  b.down = false;
  b.up = false;
  if (b.releasePending) {
    b.releasePending = false;
    b.held = false;
    b.up = true;
  }
}

void Input::KeyDown(KeyCode key) {
  const int i = static_cast<int>(key);
  // Codes outside 1..kKeyCodeCount - 1 are ignored, which keeps the index inside keys_.
  if (i <= 0 || i >= kKeyCodeCount) return;
  Press(keys_[i]);
}

void Input::KeyUp(KeyCode key) {
  const int i = static_cast<int>(key);
  if (i <= 0 || i >= kKeyCodeCount) return;
  Release(keys_[i]);
}

void Input::MouseButtonDown(int button) {
  if (button < 0 || button >= kMouseButtonCount) return;
  // Button 0 is also pressed by the finger that stands in for the mouse (see TouchDown), so both
  // share one set of edges.
  Press(mouse_[button]);
}

void Input::MouseButtonUp(int button) {
  if (button < 0 || button >= kMouseButtonCount) return;
  Release(mouse_[button]);
}

bool Input::GetKey(KeyCode key) const {
  const int i = static_cast<int>(key);
  // The range test comes first in the chain, so a code out of range reads false without indexing
  // the array.
  return i > 0 && i < kKeyCodeCount && keys_[i].held;
}
bool Input::GetKeyDown(KeyCode key) const {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCodeCount && keys_[i].down;
}
bool Input::GetKeyUp(KeyCode key) const {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCodeCount && keys_[i].up;
}
bool Input::GetMouseButton(int b) const {
  return b >= 0 && b < kMouseButtonCount && mouse_[b].held;
}
bool Input::GetMouseButtonDown(int b) const {
  return b >= 0 && b < kMouseButtonCount && mouse_[b].down;
}
bool Input::GetMouseButtonUp(int b) const {
  return b >= 0 && b < kMouseButtonCount && mouse_[b].up;
}

// ---- names -----------------------------------------------------------------------------

void Input::ReportUnknownName(std::string_view kind, std::string_view name) const {
  // insert reports true only for a name not yet in the set, so a wrong name read every frame
  // prints one line. Buttons and axes share the set.
  if (reportedNames_.insert(std::string(name)).second) {
    // A string_view need not end in a null character, hence the explicit lengths.
    std::fprintf(stderr, "gridkeep: input: no %.*s named \"%.*s\"; it reads as idle\n",
                 static_cast<int>(kind.size()), kind.data(), static_cast<int>(name.size()),
                 name.data());
  }
}

// Returns the same records the keys and mouse feed, so "Fire1" also answers to a finger simulating
// the mouse. Names must match exactly, including case.
const Input::Button* Input::NamedButton(std::string_view name) const {
  if (name == "Fire1") return &mouse_[0];
  if (name == "Fire2") return &mouse_[1];
  if (name == "Fire3") return &mouse_[2];
  if (name == "Jump") return &keys_[static_cast<int>(KeyCode::kSpace)];
  if (name == "Submit") return &keys_[static_cast<int>(KeyCode::kReturn)];
  if (name == "Cancel") return &keys_[static_cast<int>(KeyCode::kEscape)];
  ReportUnknownName("button", name);
  return nullptr;
}

bool Input::GetButton(std::string_view name) const {
  const Button* b = NamedButton(name);
  return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) const {
  const Button* b = NamedButton(name);
  return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) const {
  const Button* b = NamedButton(name);
  return b && b->up;
}

float Input::GetAxis(std::string_view name) const {
  // The movement summed over the frame so far, not a speed; EndFrame sets it back to 0.
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return wheel_.y * kWheelAxisPerNotch;
  ReportUnknownName("axis", name);
  return 0;
}

// ---- pointer ---------------------------------------------------------------------------

void Input::MouseMove(glm::vec2 position) {
  // Must compare before MovePointer overwrites the old position. A report that repeats the same
  // position does not end touch use.
  if (position != mousePosition_) touchInUse_ = false;  // a real mouse moved: back to it
  MovePointer(position);
}

void Input::MovePointer(glm::vec2 position) {
  // Adds up, since several moves can arrive in one frame: x going from 10 to 13 to 18 gives 3 + 5
  // = 8.
  mouseDelta_ += position - mousePosition_;
  mousePosition_ = position;
}

void Input::MouseWheel(float notches) { wheel_.y += notches; }

// ---- touches ---------------------------------------------------------------------------

Input::TouchRecord* Input::LiveTouch(int fingerId) {
  // Finds the record that still takes events for this finger. Ended touches and those with an end
  // pending are passed over, so a finger id used again in the same frame gets a record of its own.
  // The pointer goes stale once touches_ grows or shrinks.
  for (TouchRecord& r : touches_) {
    const TouchPhase p = r.touch.phase;
    if (r.touch.fingerId == fingerId && !r.endPending && p != TouchPhase::kEnded &&
        p != TouchPhase::kCanceled) {
      return &r;
    }
  }
  return nullptr;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
  if (LiveTouch(fingerId)) return;
  touchInUse_ = true;
  TouchRecord r;
  r.touch.fingerId = fingerId;
  r.touch.position = position;
  r.touch.phase = TouchPhase::kBegan;
  touches_.push_back(r);
  // Only one finger drives the mouse at a time; further fingers are plain touches until it lifts.
  if (simulateMouseWithTouches_ && mouseFinger_ < 0) {
    mouseFinger_ = fingerId;
    mousePosition_ = position;  // the pointer jumps to the finger without a movement
    Press(mouse_[0]);
  }
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
  TouchRecord* r = LiveTouch(fingerId);
  if (!r) return;
  touchInUse_ = true;
  // A touch keeps kBegan for its whole first frame, so movement in that frame shifts the position
  // but leaves the delta at 0 and does not hide the start.
  if (r->touch.phase != TouchPhase::kBegan) {
    r->touch.deltaPosition += position - r->touch.position;
    if (r->touch.deltaPosition != glm::vec2(0)) r->touch.phase = TouchPhase::kMoved;
  }
  r->touch.position = position;
  // Uses MovePointer and not MouseMove, which would clear touchInUse_.
  if (fingerId == mouseFinger_) MovePointer(position);
}

void Input::EndTouch(int fingerId, glm::vec2 position, TouchPhase phase, bool move) {
  TouchRecord* r = LiveTouch(fingerId);
  if (!r) return;
  // Must run before the phase or endPending changes, because TouchMove looks the finger up through
  // LiveTouch and would no longer find it. It adds no record, so r stays valid.
  if (move) TouchMove(fingerId, position);
  if (r->touch.phase == TouchPhase::kBegan) {
    r->endPending = true;  // let the start be seen for a whole frame first
    r->pendingPhase = phase;
  } else {
    r->touch.phase = phase;
  }
  // Fingers still on the screen do not take over the mouse; the next TouchDown can. Release holds
  // the up edge back if the press came in this frame.
  if (fingerId == mouseFinger_) {
    mouseFinger_ = -1;
    Release(mouse_[0]);
  }
}

void Input::TouchUp(int fingerId, glm::vec2 position) {
  EndTouch(fingerId, position, TouchPhase::kEnded, true);
}

// A cancel brings no position, so the touch keeps its last one.
void Input::TouchCancel(int fingerId) { EndTouch(fingerId, {}, TouchPhase::kCanceled, false); }

const Touch& Input::GetTouch(int index) const {
  assert(index >= 0 && index < touchCount() && "GetTouch index out of range; check touchCount");
  // Static, so the reference returned for a bad index stays valid after the call.
  static const Touch kNoTouch{};
  if (index < 0 || index >= touchCount()) return kNoTouch;
  return touches_[index].touch;
}

const Touch* Input::FindTouch(int fingerId) const {
  // Unlike LiveTouch, this also finds a touch that has ended but is still listed, so its last
  // position can be read in that frame. If an id was reused, the older record is returned.
  for (const TouchRecord& r : touches_) {
    if (r.touch.fingerId == fingerId) return &r.touch;
  }
  return nullptr;
}

std::vector<PointerState> Input::pointers() const {
  std::vector<PointerState> out;
  GetPointers(out);
  return out;
}

void Input::GetPointers(std::vector<PointerState>& out) const {
  // Refills the caller's vector, so one kept between frames can reuse its storage.
  out.clear();
  // The mouse is listed only when there are no touches; otherwise a finger simulating it would
  // appear twice.
  if (touches_.empty()) {
    const Button& left = mouse_[0];
    out.push_back({PointerState::kMouse, mousePosition_, left.down, left.held, left.up, false});
    return;
  }
  for (const TouchRecord& r : touches_) {
    const Touch& t = r.touch;
    PointerState p;
    p.id = t.fingerId;
    p.position = t.position;
    p.pressed = t.phase == TouchPhase::kBegan;
    p.released = t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
    // A quick tap counts as pressed and held in its first frame even with its end pending, and as
    // released in the next.
    p.held = !p.released;
    p.canceled = t.phase == TouchPhase::kCanceled;
    out.push_back(p);
  }
}

// ---- screen and frame ------------------------------------------------------------------

void Input::SetScreenSize(int width, int height) {
  // Sizes below 1 become 1, so a ratio taken from them cannot divide by zero.
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

void Input::SetDevices(bool mousePresent, bool touchSupported) {
  mousePresent_ = mousePresent;
  touchSupported_ = touchSupported;
}

void Input::EndFrame() {
  for (Button& b : keys_) ClearEdges(b);
  for (Button& b : mouse_) ClearEdges(b);
  mouseDelta_ = glm::vec2(0);
  wheel_ = glm::vec2(0);
  typed_.clear();
  // Ended touches go before pending ends are applied below; in the reverse order a tap's end would
  // be erased before any frame saw it.
  std::erase_if(touches_, [](const TouchRecord& r) {
    return r.touch.phase == TouchPhase::kEnded || r.touch.phase == TouchPhase::kCanceled;
  });
  for (TouchRecord& r : touches_) {
    r.touch.deltaPosition = glm::vec2(0);
    if (r.endPending) {
      r.endPending = false;
      r.touch.phase = r.pendingPhase;
    } else {
      // Began and Moved last one frame; without a new TouchMove the finger counts as resting.
      r.touch.phase = TouchPhase::kStationary;
    }
  }
}

}  // namespace gk
