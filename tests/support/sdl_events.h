// SDL events pushed into the queue a window reads, as a keyboard, a mouse and a game controller
// would put them
// there: the tests of the window front end drive it through the real input path with these.
#pragma once

#include <SDL2/SDL.h>

#include <glm/vec2.hpp>

namespace gk::test {

// A key going down (`repeat`: the keyboard's repeat while it is held) or up.
void PushKey(SDL_Keycode key, bool down, bool repeat = false);
// The mouse moved to `at` (window coordinates, y down).
void PushMouseMove(glm::ivec2 at);
// The left mouse button (or `button`, SDL_BUTTON_MIDDLE say) pressed or let go at `at`.
void PushMouseButton(bool down, glm::ivec2 at, int button = SDL_BUTTON_LEFT);
// The mouse wheel turned by `notches` (positive away from the user).
void PushWheel(int notches);
// A finger of a touch screen: down, moved to or lifted at `at` (0..1 across and down the
// window, as SDL gives touches).
enum class FingerEvent { kDown, kMove, kUp };
void PushFinger(FingerEvent what, SDL_FingerID finger, glm::vec2 at);

// A game controller plugged in (`index` its device number) or taken out (by instance id).
void PushPadAdded(int index);
void PushPadRemoved(int instance);
// A controller button (SDL_CONTROLLER_BUTTON_*) going down or up.
void PushPadButton(SDL_GameControllerButton button, bool down);
// A controller axis (SDL_CONTROLLER_AXIS_*) at -1..1 (y down positive, as SDL counts).
void PushPadAxis(SDL_GameControllerAxis axis, float value);

}  // namespace gk::test
