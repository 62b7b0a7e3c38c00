// Graphic: the base of everything a canvas draws (Image, Text). It carries the colour and
// whether the element catches the pointer: a raycast target under a pointer counts as the
// user interface being there, and its nearest Selectable (on itself or up its parents)
// receives the press.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace gk {

class Graphic : public Component {
 public:
  glm::vec4 color{1, 1, 1, 1};  // red, green, blue, alpha, 0..1
  bool raycastTarget = true;

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, color);
    GK_FIELD(v, raycastTarget);
  }
};

}  // namespace gk
