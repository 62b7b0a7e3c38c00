// InputFeeder: turns SDL's events into the engine's Input (keys, mouse buttons, movement,
// wheel, touches with finger ids, phases and pixel positions) and Gamepad (controllers
// plugged in and out, their buttons and axes), and tells the front end about the keys it
// handles itself (F1, F3, F11, F12). Positions become screen pixels with the origin at the
// bottom-left, as Input and the user interface count.
//
// A controller that SDL announces is opened here and closed when it goes (or with the
// feeder); its events then arrive by its instance id. Controller events for an id never
// announced (pushed by a test) are fed all the same.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/key_code.h"

union SDL_Event;

namespace gk {
class Gamepad;
class Input;
}

namespace gk::sdl {

// The engine's key for an SDL key code (SDL_Keycode); KeyCode::kNone when it has none.
[[nodiscard]] KeyCode KeyFromSdl(std::int32_t sdlKey);

class InputFeeder {
 public:
  explicit InputFeeder(Input& input, Gamepad* gamepad = nullptr)
      : input_(&input), gamepad_(gamepad) {}
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;
  ~InputFeeder();

  // Feeds one event. `windowSize` is in window units (SDL's mouse coordinates), `drawable`
  // in pixels; they differ on high-density screens. `pointerToGame` false keeps mouse and
  // touch events from the game (the developer inspector has the pointer).
  void Feed(const SDL_Event& event, glm::ivec2 windowSize, glm::ivec2 drawable, bool pointerToGame,
            bool keysToGame);

  // Keys pressed in this batch of events, for the front end's own shortcuts.
  [[nodiscard]] const std::vector<KeyCode>& pressedKeys() const { return pressed_; }
  void ClearPressedKeys() { pressed_.clear(); }

 private:
  [[nodiscard]] int FingerId(std::int64_t sdlFinger, bool create);
  void ForgetFinger(std::int64_t sdlFinger);
  // The controller events: plugging in and out, buttons, axes.
  void FeedController(const SDL_Event& event);

  Input* input_;                       // fed; owned by the context
  Gamepad* gamepad_;                   // fed when set; owned by the context
  std::vector<void*> controllers_;     // SDL_GameController handles opened here
  std::vector<KeyCode> pressed_;       // key downs since the last ClearPressedKeys
  std::vector<std::int64_t> fingers_;  // SDL finger ids by engine finger id (index); -1 free
};

}  // namespace gk::sdl
