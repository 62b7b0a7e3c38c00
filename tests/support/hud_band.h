// The rows of the screen a level's HUD leaves clear, as the interface lays itself out: above
// the tower buttons and below the cards and buttons along the top (the game panel's pictures
// anchored to the top edge). For tests that hold the battle camera's view, or a player's drops,
// to what a person sees.
#pragma once

#include <glm/vec2.hpp>

namespace gk {
class Scene;
}

namespace gk::test {

struct ClearRows {
  float bottom = 0;  // screen pixels from the bottom: the tower buttons' top
  float top = 0;     // the lowest edge of the top cards
};

// Lays the scene's interface out for a screen of `screen` pixels first.
[[nodiscard]] ClearRows HudClearRows(Scene& scene, glm::vec2 screen);

}  // namespace gk::test
