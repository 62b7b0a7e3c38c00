// RectTransform: the rectangle of a user-interface element relative to its parent's
// rectangle. The anchors mark fractions of the parent (anchorMin, anchorMax, 0..1 from the
// bottom-left corner); sizeDelta is the element's size minus the anchors' span, and
// anchoredPosition places the pivot relative to the anchors' reference point. Values are in
// canvas units; the UiSystem turns them into screen pixels at every layout. The GameObject's
// Transform plays no part in the rectangle except its localScale, which scales the element
// and its children about the pivot (pop-ups grow and shrink that way).
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace gk {

class UiSystem;

class RectTransform : public Component {
  GK_COMPONENT(RectTransform)

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 anchoredPosition{0, 0};

  void Reflect(FieldVisitor& v) override;

  // Where the element lies in its parent's coordinates, given the parent's rectangle there.
  struct Placement {
    glm::vec2 pivotPosition{0};  // the pivot, in the parent's coordinates
    Rect rect;                   // the element's rectangle, in the parent's coordinates
  };
  [[nodiscard]] Placement PlaceIn(const Rect& parent) const;
  // The same for a rectangle that a layout row chose; the pivot keeps its fraction.
  [[nodiscard]] Placement PlaceAt(const Rect& chosen) const;

  // The screen rectangle of the last layout (pixels, origin bottom-left, y up).
  [[nodiscard]] const Rect& screenRect() const { return screenRect_; }
  // The element's own rectangle in canvas units at the last layout (its size is the rect's).
  [[nodiscard]] const Rect& rect() const { return localRect_; }
  // The screen point of the pivot at the last layout.
  [[nodiscard]] glm::vec2 screenPivot() const { return screenPivot_; }
  // Moves the element (its anchoredPosition) so that its pivot lies on a screen point, by the
  // last layout's placement of its parent: putting a marker on a pressed button. False when
  // the element has not been laid out yet, is the root of a canvas, or its parent is scaled
  // to nothing.
  bool SetScreenPivot(glm::vec2 screenPoint);

 private:
  friend class UiSystem;
  Rect screenRect_;               // written by the layout
  Rect localRect_;                // written by the layout: min = -pivot * size
  glm::vec2 screenPivot_{0};      // written by the layout
  glm::vec2 parentOffset_{0};     // the parent's local-to-screen offset at the last layout
  glm::vec2 parentScale_{0};      // the parent's local-to-screen scale; 0 when not placed
  glm::vec2 anchorReference_{0};  // anchoredPosition counts from here, parent coordinates
};

}  // namespace gk
