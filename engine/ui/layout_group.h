// LayoutGroup: the base of the components that place their children themselves (rows,
// columns, grids). The group places every active child that has a RectTransform, in child
// order, inside its own rectangle less the padding; a child keeps its sizeDelta as its size
// and its anchors and anchoredPosition are ignored while it is in a group.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class LayoutGroup : public Component {
 public:
  glm::vec4 padding{0};  // left, right, top, bottom, canvas units
  TextAnchor childAlignment = TextAnchor::kUpperLeft;

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, padding);
    GK_FIELD(v, childAlignment);
  }

  // Chooses the children's rectangles in the group's coordinates: `area` is the group's own
  // rectangle, sizes[i] the size of child i; out[i] receives its rectangle.
  // REQUIRES: out.size() == sizes.size().
  virtual void Arrange(const Rect& area, std::span<const glm::vec2> sizes,
                       std::span<Rect> out) const = 0;

 protected:
  // The area less the padding (never of negative size).
  [[nodiscard]] Rect Content(const Rect& area) const;
  // Lines children up along one axis (0: x, left to right; 1: y, top to bottom).
  void ArrangeLine(int axis, float spacing, const Rect& area, std::span<const glm::vec2> sizes,
                   std::span<Rect> out) const;
};

}  // namespace gk
