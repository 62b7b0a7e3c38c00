// PointerState: one pointer (the mouse's primary button or a finger) in one frame, in the form
// the user interface works its widgets from.
#pragma once

#include <glm/vec2.hpp>

namespace gk {

struct PointerState {
  static constexpr int kMouse = -1;  // the mouse's id; touches use their finger ids

  int id = kMouse;
  glm::vec2 position{0};  // screen pixels, origin bottom-left, y up
  bool pressed = false;   // went down in this frame
  bool held = false;      // is down in this frame
  bool released = false;  // went up in this frame
  bool canceled = false;  // taken away by the system (a touch cancel): never a click
};

}  // namespace gk
