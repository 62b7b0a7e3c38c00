// RenderSlot: a component's place in one of the RenderWorld's lists. Copies (Instantiate)
// start unlisted, since the copy registers itself when it is enabled.
#pragma once

namespace gk {

struct RenderSlot {
  int index = -1;  // position in the list; -1 while not listed

  RenderSlot() = default;
  RenderSlot(const RenderSlot&) {}
  RenderSlot& operator=(const RenderSlot&) { return *this; }
  [[nodiscard]] bool listed() const { return index >= 0; }
};

}  // namespace gk
