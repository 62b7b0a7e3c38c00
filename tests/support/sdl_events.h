// SDL events pushed into the queue a window reads, as a keyboard and a mouse would put them
// there: the tests of the window front end drive it through the real input path with these.
#pragma once

#include <SDL2/SDL.h>

#include <glm/vec2.hpp>

namespace gk::test {

// A key going down (`repeat`: the keyboard's repeat while it is held) or up.
void PushKey(SDL_Keycode key, bool down, bool repeat = false);
// The mouse moved to `at` (window coordinates, y down).
void PushMouseMove(glm::ivec2 at);
// The left mouse button pressed or let go at `at`.
void PushMouseButton(bool down, glm::ivec2 at);

}  // namespace gk::test
