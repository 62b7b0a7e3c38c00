// Input: the state of the keyboard, the mouse and the touch screen in the current frame, for
// every component to read: held buttons and the edges of the frame (down, up), the named
// buttons and axes, the pointer position and the touches.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up (window
// systems count y downwards; FromWindowPixels converts).
//
// One Input serves the whole run: the front end makes it and puts it in the Context
// (context.Own<Input>()), feeds it from its events before each frame, and clears the frame's
// edges and movements after each frame:
//
//   Input& input = engine.context().Own<Input>();
//   engine.endOfFrame.push_back([&input] { input.EndFrame(); });
//   loop: poll events -> input.KeyDown(...), input.MouseMove(...), ...; engine.Frame(dt);
//
// A press and a release of the same button (or the start and end of a touch) fed in one frame
// are both seen: the press in that frame, the release in the next.
//
// Touches also drive the mouse by default (simulateMouseWithTouches): the first finger down
// presses mouse button 0 and moves the pointer, as on a phone. The SDL front end then drops
// SDL's own mouse events made from touches (those with which == SDL_TOUCH_MOUSEID).
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/input/pointer_state.h"
#include "engine/input/touch.h"

namespace gk {

class Input {
 public:
  static constexpr int kMouseButtonCount = 5;        // 0 left, 1 right, 2 middle, 3 and 4 side
  static constexpr float kMouseAxisPerPixel = 0.1f;  // "Mouse X" / "Mouse Y" per pixel moved
  static constexpr float kWheelAxisPerNotch = 0.1f;  // "Mouse ScrollWheel" per wheel notch

  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- reading (components) ----------------------------------------------------------

  [[nodiscard]] bool GetKey(KeyCode key) const;
  [[nodiscard]] bool GetKeyDown(KeyCode key) const;
  [[nodiscard]] bool GetKeyUp(KeyCode key) const;
  // Mouse buttons: 0 left, 1 right, 2 middle. Other numbers read as not pressed.
  [[nodiscard]] bool GetMouseButton(int button) const;
  [[nodiscard]] bool GetMouseButtonDown(int button) const;
  [[nodiscard]] bool GetMouseButtonUp(int button) const;

  // Named buttons: "Fire1" (left mouse button), "Fire2" (right), "Fire3" (middle), "Jump"
  // (Space), "Submit" (Return), "Cancel" (Escape). An unknown name reads as not pressed
  // and is reported once on stderr.
  [[nodiscard]] bool GetButton(std::string_view name) const;
  [[nodiscard]] bool GetButtonDown(std::string_view name) const;
  [[nodiscard]] bool GetButtonUp(std::string_view name) const;
  // Named axes, all of the current frame: "Mouse X" and "Mouse Y" (pointer movement, 0.1 per
  // pixel, right and up positive), "Mouse ScrollWheel" (0.1 per notch, positive when turned
  // away from the user). There is no smoothing, so GetAxis and GetAxisRaw agree. An unknown
  // name reads as 0 and is reported once on stderr.
  [[nodiscard]] float GetAxis(std::string_view name) const;
  [[nodiscard]] float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

  // The pointer in screen pixels (origin bottom-left, y up), its movement and the wheel's
  // (notches, y positive away from the user) in this frame.
  [[nodiscard]] glm::vec2 mousePosition() const { return mousePosition_; }
  [[nodiscard]] glm::vec2 mouseDelta() const { return mouseDelta_; }
  [[nodiscard]] glm::vec2 mouseScrollDelta() const { return wheel_; }

  // The touches of this frame, in the order their fingers went down.
  [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
  // REQUIRES: 0 <= index < touchCount().
  [[nodiscard]] const Touch& GetTouch(int index) const;
  // The touch of that finger in this frame, or nullptr.
  [[nodiscard]] const Touch* FindTouch(int fingerId) const;

  // The primary pointers of this frame for the user interface: the touches when there are
  // any, otherwise the mouse (id PointerState::kMouse, its left button).
  [[nodiscard]] std::vector<PointerState> pointers() const;
  // The same into a caller's list (cleared first), so a frame need not allocate.
  void GetPointers(std::vector<PointerState>& out) const;

  [[nodiscard]] int screenWidth() const { return screenWidth_; }
  [[nodiscard]] int screenHeight() const { return screenHeight_; }
  [[nodiscard]] glm::vec2 screenSize() const {
    return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
  }
  [[nodiscard]] bool mousePresent() const { return mousePresent_; }
  [[nodiscard]] bool touchSupported() const { return touchSupported_; }
  [[nodiscard]] bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
  // The player is using the touch screen: a touch went down or moved since the mouse last
  // moved. The pointer a touch drives (simulateMouseWithTouches) does not count as the mouse.
  [[nodiscard]] bool touchInUse() const { return touchInUse_; }
  // What TypeText received in this frame: the characters a text field takes.
  [[nodiscard]] const std::string& typedText() const { return typed_; }

  // ---- feeding (the front end, scripted input) ----------------------------------------

  // A key or button already down is not pressed again (key repeat); a release of one that
  // is up is ignored.
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void MouseButtonDown(int button);
  void MouseButtonUp(int button);
  // The pointer moved to a screen point; the movement adds to this frame's "Mouse X/Y".
  void MouseMove(glm::vec2 position);
  // The wheel turned by this many notches (positive away from the user); fractions allowed.
  void MouseWheel(float notches);
  // A finger went down, moved, was lifted or was taken away by the system. Positions are
  // screen pixels. Events for an unknown finger, or a second down of a finger that is down,
  // are ignored.
  void TouchDown(int fingerId, glm::vec2 position);
  void TouchMove(int fingerId, glm::vec2 position);
  void TouchUp(int fingerId, glm::vec2 position);
  void TouchCancel(int fingerId);
  // Text typed in this frame, in order (UTF-8; a backspace, repeats included, as '\b').
  void TypeText(std::string_view text) { typed_ += text; }

  // The drawable size; a size below 1 pixel is taken as 1.
  void SetScreenSize(int width, int height);
  void SetDevices(bool mousePresent, bool touchSupported);
  void SetSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }
  // A window point (origin top-left, y down) as a screen point.
  [[nodiscard]] glm::vec2 FromWindowPixels(float x, float y) const {
    return {x, static_cast<float>(screenHeight_) - y};
  }

  // Ends the frame: clears the edges, the movements and the wheel, drops touches that ended,
  // and applies releases held over from the frame of their press.
  void EndFrame();

 private:
  struct Button {
    bool held = false;            // down now
    bool down = false;            // went down in this frame
    bool up = false;              // went up in this frame
    bool releasePending = false;  // released in the frame of its press: up next frame
  };
  struct TouchRecord {
    Touch touch;                                   // what readers see
    bool endPending = false;                       // lifted in the frame it began: ends next frame
    TouchPhase pendingPhase = TouchPhase::kEnded;  // Ended or Canceled, when endPending
  };

  static void Press(Button& b);
  static void Release(Button& b);
  static void ClearEdges(Button& b);
  [[nodiscard]] const Button* NamedButton(std::string_view name) const;
  [[nodiscard]] TouchRecord* LiveTouch(int fingerId);
  void EndTouch(int fingerId, glm::vec2 position, TouchPhase phase, bool move);
  // Moves the pointer as the mouse or a touch driving it.
  void MovePointer(glm::vec2 position);
  void ReportUnknownName(std::string_view kind, std::string_view name) const;

  std::array<Button, kKeyCodeCount> keys_{};                  // by KeyCode
  std::array<Button, kMouseButtonCount> mouse_{};             // by button number
  glm::vec2 mousePosition_{0};                                // screen pixels
  glm::vec2 mouseDelta_{0};                                   // pixels moved this frame
  glm::vec2 wheel_{0};                                        // notches this frame
  std::string typed_;                                         // this frame's text
  std::vector<TouchRecord> touches_;                          // in order of going down
  int mouseFinger_ = -1;                                      // finger driving the mouse, or -1
  int screenWidth_ = 1280;                                    // pixels
  int screenHeight_ = 720;                                    // pixels
  bool mousePresent_ = true;                                  // a mouse is attached
  bool touchSupported_ = false;                               // the screen takes touches
  bool simulateMouseWithTouches_ = true;                      // the first finger drives the mouse
  bool touchInUse_ = false;                                   // touches came after the mouse moved
  mutable std::set<std::string, std::less<>> reportedNames_;  // unknown names told once
};

}  // namespace gk
