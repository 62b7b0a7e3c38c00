// InputFeeder: the SDL event cases.
#include "engine/sdl/input_feeder.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <glm/glm.hpp>
#include <string>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"

namespace gk::sdl {

// Turns SDL events into calls on the game's Input and, where one is set, its gamepad. Feed is the
// entry point: it passes controller events to FeedController and handles keys, text, mouse, touch
// and loss of focus itself, with KeyFromSdl translating the key codes. Two tables carry state from
// one event to the next: fingers_, whose slot numbers are the touch ids Input sees, and
// controllers_, the SDL handles kept open until a device is removed or the feeder is destroyed.
// Releases pass even when presses are being withheld from the game, so nothing stays held there.
KeyCode KeyFromSdl(std::int32_t k) {
  // The three range cases need KeyCode to list its letters, digits and function keys
  // consecutively, as SDL does: SDLK_c is SDLK_a + 2 and so becomes kA + 2.
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kA) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kAlpha0) + (k - SDLK_0));
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::kF1) + (k - SDLK_F1));
  }
  switch (k) {
    case SDLK_ESCAPE:
      return KeyCode::kEscape;
    case SDLK_SPACE:
      return KeyCode::kSpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::kReturn;
    case SDLK_TAB:
      return KeyCode::kTab;
    case SDLK_BACKSPACE:
      return KeyCode::kBackspace;
    case SDLK_DELETE:
      return KeyCode::kDelete;
    case SDLK_INSERT:
      return KeyCode::kInsert;
    case SDLK_HOME:
      return KeyCode::kHome;
    case SDLK_END:
      return KeyCode::kEnd;
    case SDLK_PAGEUP:
      return KeyCode::kPageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::kPageDown;
    case SDLK_UP:
      return KeyCode::kUpArrow;
    case SDLK_DOWN:
      return KeyCode::kDownArrow;
    case SDLK_LEFT:
      return KeyCode::kLeftArrow;
    case SDLK_RIGHT:
      return KeyCode::kRightArrow;
    case SDLK_LSHIFT:
      return KeyCode::kLeftShift;
    case SDLK_RSHIFT:
      return KeyCode::kRightShift;
    case SDLK_LCTRL:
      return KeyCode::kLeftControl;
    case SDLK_RCTRL:
      return KeyCode::kRightControl;
    case SDLK_LALT:
      return KeyCode::kLeftAlt;
    case SDLK_RALT:
      return KeyCode::kRightAlt;
    case SDLK_MINUS:
      return KeyCode::kMinus;
    case SDLK_EQUALS:
      return KeyCode::kEquals;
    case SDLK_COMMA:
      return KeyCode::kComma;
    case SDLK_PERIOD:
      return KeyCode::kPeriod;
    case SDLK_SLASH:
      return KeyCode::kSlash;
    case SDLK_BACKQUOTE:
      return KeyCode::kBackquote;
    default:
      return KeyCode::kNone;
  }
}

// An id is the finger's slot index. With fingers 900 and 901 down the ids are 0 and 1; once 900
// lifts, slot 0 holds -1 and the next new finger gets 0, while 901 keeps 1. An unknown finger
// gives -1 unless `create` is set.
int InputFeeder::FingerId(std::int64_t sdlFinger, bool create) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == sdlFinger) return static_cast<int>(i);
  }
  if (!create) return -1;
  // Small ids, reused once a finger lifts, as phones number their touches.
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i] == -1) {
      fingers_[i] = sdlFinger;
      return static_cast<int>(i);
    }
  }
  fingers_.push_back(sdlFinger);
  return static_cast<int>(fingers_.size() - 1);
}

// Marks the slot free instead of erasing it, because erasing would shift the ids of the fingers
// still down.
void InputFeeder::ForgetFinger(std::int64_t sdlFinger) {
  for (auto& f : fingers_) {
    if (f == sdlFinger) f = -1;
  }
}

// Closes the handles still open; those of removed devices have already left the list. This calls
// into SDL, so the feeder has to go before SDL shuts down.
InputFeeder::~InputFeeder() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// Uses gamepad_ unchecked, so the caller must make sure there is one, as Feed does.
void InputFeeder::FeedController(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is the device index here; the controller's events carry its instance id.
      std::int32_t instance = e.cdevice.which;
      std::string name = "game controller";
      // SDL sends button and axis events only for controllers that have been opened, so the handle
      // is kept.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        controllers_.push_back(c);
        instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (const char* n = SDL_GameControllerName(c)) name = n;
      }
      std::fprintf(stderr, "gridkeep: game controller \"%s\" connected\n", name.c_str());
      gamepad_->Connect(instance, name);
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        auto* c = static_cast<SDL_GameController*>(*it);
        // A removal event carries the instance id, not the device index, so it is compared with
        // each open handle's id.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) continue;
        SDL_GameControllerClose(c);
        controllers_.erase(it);
        // The erase invalidates the iterator, so the loop must end here.
        break;
      }
      gamepad_->Disconnect(e.cdevice.which);
      return;
    }
    // The instance id is not passed on, so the buttons of all connected controllers act on the
    // same gamepad state.
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // SDL numbers the buttons in the order of PadButton.
      if (e.cbutton.button >= kPadButtonCount) return;
      const auto b = static_cast<PadButton>(e.cbutton.button);
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        gamepad_->ButtonDown(b);
      } else {
        gamepad_->ButtonUp(b);
      }
      return;
    }
    case SDL_CONTROLLERAXISMOTION:
      // And the axes in the order of PadAxis; values -32768..32767 (triggers from 0).
      if (e.caxis.axis >= kPadAxisCount) return;
      // 32767 gives exactly 1.0 and 0 gives 0.0; -32768 comes out a hair below -1.0.
      gamepad_->SetAxis(static_cast<PadAxis>(e.caxis.axis),
                        static_cast<float>(e.caxis.value) / 32767.0f);
      return;
    default:
      return;
  }
}

// The two flags hold back new presses, text, pointer moves and wheel turns. Controller events
// ignore both flags.
void InputFeeder::Feed(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawable,
                       bool pointerToGame, bool keysToGame) {
  // Window units to drawable pixels, then y flipped so the origin is the bottom-left corner.
  const glm::vec2 unitsToPixels =
      glm::vec2(drawable) / glm::max(glm::vec2(windowSize), glm::vec2(1));
  // With a 1280x720 window on a 2560x1440 drawable, (100, 50) scales to (200, 100) and flips to
  // (200, 1340). The divisor is at least 1, so a window of size zero does not divide by zero.
  auto screen = [&](float x, float y) {
    return glm::vec2(x * unitsToPixels.x, static_cast<float>(drawable.y) - y * unitsToPixels.y);
  };
  auto touchScreen = [&](float nx, float ny) {  // touch positions come normalised to 0..1
    return glm::vec2(nx * static_cast<float>(drawable.x),
                     static_cast<float>(drawable.y) * (1.0f - ny));
  };
  // SDL numbers its controller event types consecutively, so one range test catches them all.
  if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERDEVICEREMAPPED) {
    if (gamepad_) FeedController(e);
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN: {
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      if (key == KeyCode::kNone) return;
      // Recorded even when the game does not get the key, but without auto-repeats.
      if (!e.key.repeat) pressed_.push_back(key);
      if (keysToGame) input_->KeyDown(key);
      // SDL sends no text event for backspace, so it is added to the typed text here, repeats
      // included.
      if (keysToGame && e.key.keysym.sym == SDLK_BACKSPACE) input_->TypeText("\b");
      return;
    }
    case SDL_TEXTINPUT:
      if (keysToGame) input_->TypeText(e.text.text);
      return;
    case SDL_KEYUP: {
      const KeyCode key = KeyFromSdl(e.key.keysym.sym);
      // Releases always go through, so a key pressed before the inspector took the keyboard
      // does not stay held in the game.
      if (key != KeyCode::kNone) input_->KeyUp(key);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !pointerToGame) return;  // touches feed themselves
      input_->MouseMove(screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse events under this id; without the check one tap would
      // count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // SDL's order is left, middle, right; the game's is left 0, right 1, middle 2, so the
      // numbers cannot simply be shifted.
      int button = -1;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          button = 0;
          break;
        case SDL_BUTTON_RIGHT:
          button = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          button = 2;
          break;
        case SDL_BUTTON_X1:
          button = 3;
          break;
        case SDL_BUTTON_X2:
          button = 4;
          break;
        default:
          return;
      }
      if (e.type == SDL_MOUSEBUTTONUP) {
        input_->MouseButtonUp(button);
        return;
      }
      if (!pointerToGame) return;
      // The move goes first so that the press lands at its own position, even if earlier motion
      // was withheld.
      input_->MouseMove(screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input_->MouseButtonDown(button);
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || !pointerToGame) return;
      float notches = static_cast<float>(e.wheel.y);
      // Flipped scrolling reports reversed signs, so -1 becomes 1 again.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input_->MouseWheel(notches);
      return;
    }
    case SDL_FINGERDOWN: {
      if (!pointerToGame) return;
      input_->TouchDown(FingerId(e.tfinger.fingerId, true), touchScreen(e.tfinger.x, e.tfinger.y));
      return;
    }
    case SDL_FINGERMOTION: {
      // A finger that went down while the pointer was withheld has no id, so its motion and lift
      // are dropped.
      const int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) input_->TouchMove(id, touchScreen(e.tfinger.x, e.tfinger.y));
      return;
    }
    case SDL_FINGERUP: {
      const int id = FingerId(e.tfinger.fingerId, false);
      if (id >= 0) input_->TouchUp(id, touchScreen(e.tfinger.x, e.tfinger.y));
      // Only after TouchUp, which needs the id that this frees for the next touch.
      ForgetFinger(e.tfinger.fingerId);
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Keys and buttons held when the window loses focus never see their release.
        for (int k = 1; k < kKeyCodeCount; ++k) input_->KeyUp(static_cast<KeyCode>(k));
        for (int b = 0; b < Input::kMouseButtonCount; ++b) input_->MouseButtonUp(b);
        if (gamepad_) gamepad_->ReleaseAll();
        for (std::size_t i = 0; i < fingers_.size(); ++i) {
          // Freeing the slot as well makes later events of a cancelled finger find no id.
          if (fingers_[i] != -1) input_->TouchCancel(static_cast<int>(i));
          fingers_[i] = -1;
        }
      }
      return;
    default:
      return;
  }
}

}  // namespace gk::sdl
