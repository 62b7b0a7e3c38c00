// The user interface's plain geometry: screen rectangles and the nine-way alignment that texts
// and layout rows share. Screen coordinates are pixels with the origin at the bottom-left
// corner and y growing upwards, the same way anchors and pivots count; a drawing layer whose
// y grows downwards flips them once (y' = screenHeight - y).
#pragma once

#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace gk {

struct Rect {
  glm::vec2 min{0};   // bottom-left corner
  glm::vec2 size{0};  // width and height, never negative

  [[nodiscard]] glm::vec2 max() const { return min + size; }
  [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
  // Left and bottom edges are inside, right and top edges outside, so two rectangles that
  // touch never both contain a point.
  [[nodiscard]] bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x < min.x + size.x && p.y >= min.y && p.y < min.y + size.y;
  }
  // The rectangle spanned by two corners in any order.
  [[nodiscard]] static Rect FromCorners(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 lo = glm::min(a, b);
    return {lo, glm::max(a, b) - lo};
  }
  // Whether the two share some area (touching edges do not).
  [[nodiscard]] bool Overlaps(const Rect& o) const {
    return min.x < o.max().x && o.min.x < max().x && min.y < o.max().y && o.min.y < max().y;
  }
  bool operator==(const Rect&) const = default;
};

// The area two rectangles share, 0 when they do not meet.
[[nodiscard]] inline float OverlapArea(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.min, b.min);
  const glm::vec2 hi = glm::min(a.max(), b.max());
  return hi.x > lo.x && hi.y > lo.y ? (hi.x - lo.x) * (hi.y - lo.y) : 0;
}

// `r` moved, not resized, to lie between the corners `lo` and `hi`; one too large for that
// keeps its left and top edges in.
[[nodiscard]] inline Rect MovedInto(Rect r, glm::vec2 lo, glm::vec2 hi) {
  r.min.x = std::max(lo.x, std::min(r.min.x, hi.x - r.size.x));
  r.min.y = std::min(hi.y - r.size.y, std::max(r.min.y, lo.y));
  return r;
}

// Where content sits inside a box: rows from the top, columns from the left.
enum class TextAnchor {
  kUpperLeft = 0,
  kUpperCenter = 1,
  kUpperRight = 2,
  kMiddleLeft = 3,
  kMiddleCenter = 4,
  kMiddleRight = 5,
  kLowerLeft = 6,
  kLowerCenter = 7,
  kLowerRight = 8,
};
[[nodiscard]] constexpr int EnumCount(TextAnchor) { return 9; }

// The anchor as fractions of the box: x 0 left .. 1 right, y 0 bottom .. 1 top. Values out of
// the enum's range count as the upper-left corner.
[[nodiscard]] inline glm::vec2 AnchorFraction(TextAnchor anchor) {
  int i = static_cast<int>(anchor);
  if (i < 0 || i > 8) i = 0;
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace gk
