// BuilderPointer: the pointer as the placement tool sees it: the primary button's press, the
// main camera's ray through the pointer, and whether a pointer is over the user interface.
// The level wires it to the engine's input and camera; tests script it.
#pragma once

#include "engine/physics/ray.h"

namespace gk {

class BuilderPointer {
 public:
  virtual ~BuilderPointer() = default;
  // The primary pointer button went down in this frame.
  [[nodiscard]] virtual bool PrimaryButtonDown() const = 0;
  // The finger id of the first touch (touch control), or 0 without touches.
  [[nodiscard]] virtual int FirstTouchId() const = 0;
  // Whether the pointer with that id (-1 the mouse) is over a user-interface element.
  [[nodiscard]] virtual bool IsPointerOverUI(int pointerId) const = 0;
  // The main camera's ray through the pointer; false when there is no camera.
  [[nodiscard]] virtual bool PointerRay(Ray& ray) const = 0;
};

}  // namespace gk
