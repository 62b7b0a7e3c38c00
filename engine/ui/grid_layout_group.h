// GridLayoutGroup: places its active children in cells of one size, row by row from the
// top-left, `constraintCount` columns (or as many as fit the width when it is 0); the block
// of cells as a whole follows childAlignment. Children take the cell's size.
#pragma once

#include "engine/ui/layout_group.h"

namespace gk {

class GridLayoutGroup : public LayoutGroup {
  GK_COMPONENT(GridLayoutGroup)

  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  int constraintCount = 0;  // columns; 0: as many as fit

  void Reflect(FieldVisitor& v) override;
  void Arrange(const Rect& area, std::span<const glm::vec2> sizes,
               std::span<Rect> out) const override;
  // The number of columns for an area of that width and that many children.
  [[nodiscard]] int Columns(float contentWidth, int children) const;
};

}  // namespace gk
