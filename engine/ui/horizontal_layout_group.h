// HorizontalLayoutGroup: lines its active children up in a row, left to right in child
// order, `spacing` apart; the row as a whole and each child across it follow childAlignment.
#pragma once

#include "engine/ui/layout_group.h"

namespace gk {

class HorizontalLayoutGroup : public LayoutGroup {
  GK_COMPONENT(HorizontalLayoutGroup)

  float spacing = 0;  // canvas units between neighbours

  void Reflect(FieldVisitor& v) override;
  void Arrange(const Rect& area, std::span<const glm::vec2> sizes,
               std::span<Rect> out) const override;
};

}  // namespace gk
