// HorizontalLayoutGroup: a row.
#include "engine/ui/horizontal_layout_group.h"

namespace gk {

// Arranges children along x by passing its spacing to the base's ArrangeLine, which applies the
// padding and alignment.
void HorizontalLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  GK_FIELD(v, spacing);
}

void HorizontalLayoutGroup::Arrange(const Rect& area, std::span<const glm::vec2> sizes,
                                    std::span<Rect> out) const {
  ArrangeLine(0, spacing, area, sizes, out);
}

}  // namespace gk
