// SDL events for the window tests.
#include "support/sdl_events.h"

namespace gk::test {

// Each function fills a zeroed SDL_Event for one input and pushes it on SDL's queue, where it
// waits to be polled. Pushing leaves SDL's own device state alone, so SDL_GetKeyboardState does
// not show a key pushed here.
void PushKey(SDL_Keycode key, bool down, bool repeat) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

// The relative motion and the held-button mask stay 0, even between a press and a release.
void PushMouseMove(glm::ivec2 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = at.x;
  e.motion.y = at.y;
  SDL_PushEvent(&e);
}

void PushMouseButton(bool down, glm::ivec2 at, int button) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Two quick presses still arrive as two single clicks.
  e.button.clicks = 1;
  e.button.x = at.x;
  e.button.y = at.y;
  SDL_PushEvent(&e);
}

void PushWheel(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void PushFinger(FingerEvent what, SDL_FingerID finger, glm::vec2 at) {
  SDL_Event e{};
  e.type = what == FingerEvent::kDown ? SDL_FINGERDOWN
           : what == FingerEvent::kUp ? SDL_FINGERUP
                                      : SDL_FINGERMOTION;
  // One touch device for every finger; fingerId alone tells them apart.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x;
  e.tfinger.y = at.y;
  e.tfinger.pressure = 1;
  SDL_PushEvent(&e);
}

void PushPadAdded(int index) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEADDED;
  e.cdevice.which = index;
  SDL_PushEvent(&e);
}

void PushPadRemoved(int instance) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = instance;
  SDL_PushEvent(&e);
}

// `which` stays 0, so the event names controller instance 0, as PushPadAxis does.
void PushPadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

void PushPadAxis(SDL_GameControllerAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  // Clamped before the cast, as a float beyond Sint16's range has no defined conversion. The
  // fraction is cut: 0.5 gives 16383, and -1 gives -32767.
  const float clamped = value < -1 ? -1 : value > 1 ? 1 : value;
  e.caxis.value = static_cast<Sint16>(clamped * 32767);
  SDL_PushEvent(&e);
}

}  // namespace gk::test
