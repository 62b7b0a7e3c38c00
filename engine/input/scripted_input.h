// ScriptedInput: a timed list of input events (presses, releases, pointer moves, wheel turns,
// touches) fed into an Input through the same calls the SDL front end uses. Tests and
// gridkeep-sim build one in code:
//
//   ScriptedInput script;
//   script.AtFrame(10).MoveMouse({400, 300}).PressMouse(0);
//   script.AtFrame(12).MoveMouse({420, 300}).ReleaseMouse(0);
//   script.AtTime(2.5).Tap(0, {100, 80});
//
// and, before each frame, feed what is due: script.Feed(input, context.time()) (or give the
// frame number and the time yourself). A frame trigger means "before frame number N", counted
// from 0 as Time::frameCount() counts the frames begun; a time trigger means "before the
// first frame that begins at or after that many seconds" of the clock given to Feed, by
// default the unscaled clock, so a script goes on while the game is paused.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/key_code.h"

namespace gk {

class Input;
class Time;

class ScriptedInput {
 public:
  // Later actions happen before frame `frame` / once `seconds` have passed.
  ScriptedInput& AtFrame(std::int64_t frame);
  ScriptedInput& AtTime(double seconds);

  ScriptedInput& PressKey(KeyCode key);
  ScriptedInput& ReleaseKey(KeyCode key);
  ScriptedInput& PressMouse(int button);
  ScriptedInput& ReleaseMouse(int button);
  ScriptedInput& MoveMouse(glm::vec2 position);
  ScriptedInput& Wheel(float notches);
  // Move to the point, press and release: the press is seen in the frame, the release in the
  // next.
  ScriptedInput& Click(glm::vec2 position, int button = 0);
  ScriptedInput& TouchDown(int fingerId, glm::vec2 position);
  ScriptedInput& TouchMove(int fingerId, glm::vec2 position);
  ScriptedInput& TouchUp(int fingerId, glm::vec2 position);
  ScriptedInput& TouchCancel(int fingerId);
  // A finger down and up at one point: Began in the frame, Ended in the next.
  ScriptedInput& Tap(int fingerId, glm::vec2 position);

  // Feeds every action that is due and has not been fed, in the order the actions were
  // added. Returns how many were fed.
  int Feed(Input& input, std::int64_t frame, double seconds);
  // The same with the frame about to begin and the unscaled clock of `time`.
  int Feed(Input& input, const Time& time);

  // Every action has been fed.
  [[nodiscard]] bool finished() const { return fed_ == actions_.size(); }
  [[nodiscard]] std::size_t size() const { return actions_.size(); }

 private:
  enum class Kind {
    kKeyDown,
    kKeyUp,
    kMouseDown,
    kMouseUp,
    kMouseMove,
    kWheel,
    kTouchDown,
    kTouchMove,
    kTouchUp,
    kTouchCancel,
  };
  struct Action {
    bool byFrame = true;     // trigger kind: frame number or seconds
    std::int64_t frame = 0;  // when byFrame
    double seconds = 0;      // when not byFrame
    Kind kind = Kind::kKeyDown;
    int code = 0;           // key, button or finger id
    glm::vec2 position{0};  // moves and touches
    float amount = 0;       // wheel notches
    bool done = false;      // has been fed
  };

  ScriptedInput& Add(Kind kind, int code, glm::vec2 position = {}, float amount = 0);
  static void Apply(Input& input, const Action& a);

  std::vector<Action> actions_;  // in the order they were added
  std::size_t fed_ = 0;          // how many have been fed
  std::size_t firstOpen_ = 0;    // actions before this have all been fed
  bool byFrame_ = true;          // the trigger for actions added next
  std::int64_t frame_ = 0;       // ... its frame
  double seconds_ = 0;           // ... its time
};

}  // namespace gk
