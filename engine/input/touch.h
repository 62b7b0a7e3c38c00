// Touch: one finger on the screen in the current frame.
#pragma once

#include <glm/vec2.hpp>

namespace gk {

enum class TouchPhase {
  kBegan,       // the finger went down in this frame
  kMoved,       // it moved in this frame
  kStationary,  // it is down and did not move in this frame
  kEnded,       // it was lifted in this frame (the last frame it is listed)
  kCanceled,    // the system took it away in this frame (the last frame it is listed)
};

struct Touch {
  int fingerId = 0;            // stays the same while the finger is down
  glm::vec2 position{0};       // screen pixels, origin bottom-left, y up
  glm::vec2 deltaPosition{0};  // movement since the previous frame, pixels (0 when it began)
  TouchPhase phase = TouchPhase::kBegan;
};

}  // namespace gk
