// LayoutGroup: padding and the shared single-line arrangement of rows and columns.
#include "engine/ui/layout_group.h"

#include <cassert>
#include <glm/common.hpp>

namespace gk {

Rect LayoutGroup::Content(const Rect& area) const {
  const glm::vec2 lo = area.min + glm::vec2(padding.x, padding.w);
  const glm::vec2 size = area.size - glm::vec2(padding.x + padding.y, padding.z + padding.w);
  return {lo, glm::max(size, glm::vec2(0))};
}

void LayoutGroup::ArrangeLine(int axis, float spacing, const Rect& area,
                              std::span<const glm::vec2> sizes, std::span<Rect> out) const {
  assert(out.size() == sizes.size() && "one output rectangle per child");
  if (sizes.empty()) return;
  const Rect content = Content(area);
  const glm::vec2 align = AnchorFraction(childAlignment);  // x from the left, y from the bottom
  const int cross = 1 - axis;

  float total = spacing * static_cast<float>(sizes.size() - 1);
  for (const glm::vec2& s : sizes) total += s[axis];

  // Along the line: x runs from the left edge; y runs from the top edge downwards.
  const float free = content.size[axis] - total;
  float cursor =
      axis == 0 ? content.min.x + free * align.x : content.max().y - free * (1.0f - align.y);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const glm::vec2 s = sizes[i];
    glm::vec2 lo;
    if (axis == 0) {
      lo.x = cursor;
      cursor += s.x + spacing;
    } else {
      lo.y = cursor - s.y;
      cursor -= s.y + spacing;
    }
    lo[cross] = content.min[cross] + (content.size[cross] - s[cross]) * align[cross];
    out[i] = {lo, s};
  }
}

}  // namespace gk
