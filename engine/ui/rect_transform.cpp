// RectTransform: anchors-and-pivot placement.
#include "engine/ui/rect_transform.h"

#include <glm/common.hpp>

namespace gk {

// Converts anchors, pivot and offset into a rectangle in the parent's coordinates, and a screen
// point back into an anchoredPosition. The way back uses the parent offset and scale stored by the
// last layout.
void RectTransform::Reflect(FieldVisitor& v) {
  GK_FIELD(v, anchorMin);
  GK_FIELD(v, anchorMax);
  GK_FIELD(v, pivot);
  GK_FIELD(v, sizeDelta);
  GK_FIELD(v, anchoredPosition);
}

RectTransform::Placement RectTransform::PlaceIn(const Rect& parent) const {
  const glm::vec2 lo = parent.min + anchorMin * parent.size;
  const glm::vec2 hi = parent.min + anchorMax * parent.size;
  // A negative size (anchors wider than a shrinking sizeDelta allows) collapses to zero.
  const glm::vec2 size = glm::max(hi - lo + sizeDelta, glm::vec2(0));
  // For a parent from 0 to 200, anchors 0 and 1, pivot 0.5 and sizeDelta -20, the pivot lands on
  // 100 and the rectangle spans 10 to 190.
  const glm::vec2 pivotPosition = lo + (hi - lo) * pivot + anchoredPosition;
  return {pivotPosition, {pivotPosition - pivot * size, size}};
}

RectTransform::Placement RectTransform::PlaceAt(const Rect& chosen) const {
  return {chosen.min + pivot * chosen.size, chosen};
}

bool RectTransform::SetScreenPivot(glm::vec2 screenPoint) {
  // Also prevents a division by zero below.
  if (parentScale_.x == 0 || parentScale_.y == 0) return false;
  anchoredPosition = (screenPoint - parentOffset_) / parentScale_ - anchorReference_;
  return true;
}

}  // namespace gk
