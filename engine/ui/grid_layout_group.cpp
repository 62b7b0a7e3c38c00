// GridLayoutGroup: rows of equal cells.
#include "engine/ui/grid_layout_group.h"

#include <algorithm>  // Required for: std::max, std::min
#include <cmath>      // Required for: std::floor

namespace gk {

// Places children in equal cells, taking only their number from the sizes passed in. Arrange
// removes the padding, gets the column count from Columns, aligns the block as a whole and works
// out each cell from the child's index.
void GridLayoutGroup::Reflect(FieldVisitor& v) {
  LayoutGroup::Reflect(v);
  GK_FIELD(v, cellSize);
  GK_FIELD(v, spacing);
  GK_FIELD(v, constraintCount);
}

int GridLayoutGroup::Columns(float contentWidth, int children) const {
  if (children <= 0) return 1;
  if (constraintCount > 0) return std::min(constraintCount, children);
  const float step = cellSize.x + spacing.x;
  // A row has one gap fewer than cells, so one spacing is added to the width: 320 wide with cells
  // of 100 and spacing 10 gives 330 / 110 = 3 columns.
  const int fit =
      step > 0 ? static_cast<int>(std::floor((contentWidth + spacing.x) / step)) : children;
  // At least one column, even when a cell is wider than the content, because Arrange divides by
  // this.
  return std::clamp(fit, 1, children);
}

void GridLayoutGroup::Arrange(const Rect& area, std::span<const glm::vec2> sizes,
                              std::span<Rect> out) const {
  if (sizes.empty()) return;
  const Rect content = Content(area);
  const int n = static_cast<int>(sizes.size());
  const int columns = Columns(content.size.x, n);
  // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows.
  const int rows = (n + columns - 1) / columns;
  const glm::vec2 block{columns * cellSize.x + (columns - 1) * spacing.x,
                        rows * cellSize.y + (rows - 1) * spacing.y};
  const glm::vec2 align = AnchorFraction(childAlignment);
  const float left = content.min.x + (content.size.x - block.x) * align.x;
  const float top = content.max().y - (content.size.y - block.y) * (1.0f - align.y);
  for (int i = 0; i < n; ++i) {
    const int col = i % columns;
    const int row = i / columns;
    // y points up and lo is the bottom corner, hence row + 1 cell heights below the top.
    const glm::vec2 lo{left + col * (cellSize.x + spacing.x),
                       top - (row + 1) * cellSize.y - row * spacing.y};
    out[static_cast<std::size_t>(i)] = {lo, cellSize};
  }
}

}  // namespace gk
