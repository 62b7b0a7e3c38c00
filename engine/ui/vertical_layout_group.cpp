// VerticalLayoutGroup: a column.
#include "engine/ui/vertical_layout_group.h"

namespace gk {

void VerticalLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  GK_FIELD(v, spacing);
}

// Hands the placing to ArrangeLine with 1, the index of y in a glm::vec2, and the spacing set at
// that moment.
void VerticalLayoutGroup::Arrange(const Rect& area, std::span<const glm::vec2> sizes,
                                  std::span<Rect> out) const {
  ArrangeLine(1, spacing, area, sizes, out);
}

}  // namespace gk
