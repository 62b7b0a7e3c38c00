// Node and Point: the two records that name a grid cell. A Node may link to the cell a route
// search reached it from, and routes are lists of Nodes; a Point is a bare cell, used for
// footprints and for marking the obstacle map. Cell (x, y) lies at world (x, 0, y).
#pragma once

#include <glm/vec3.hpp>
#include <memory>

namespace gk {

class Node {
 public:
  int xComponent = 0;              // the cell's x, along world x
  int yComponent = 0;              // the cell's y, along world z
  std::shared_ptr<Node> cameFrom;  // the cell a search reached this one from; may be empty

  Node() = default;
  Node(int x, int y) : xComponent(x), yComponent(y) {}
  Node(int x, int y, std::shared_ptr<Node> link)
      : xComponent(x), yComponent(y), cameFrom(std::move(link)) {}
  // The cell that owns a world position: x and z rounded to the nearest whole number, halves
  // to even (2.5 -> 2, 3.5 -> 4); the height is ignored.
  explicit Node(const glm::vec3& worldPosition);

  [[nodiscard]] int x() const { return xComponent; }
  [[nodiscard]] int y() const { return yComponent; }
  void SetX(int value) { xComponent = value; }
  void SetY(int value) { yComponent = value; }
  // The cell's world position, (x, 0, y).
  [[nodiscard]] glm::vec3 position() const {
    return {static_cast<float>(xComponent), 0.0f, static_cast<float>(yComponent)};
  }

  // Cells compare by coordinates only; the link is not part of a cell's identity.
  friend bool operator==(const Node& a, const Node& b) {
    return a.xComponent == b.xComponent && a.yComponent == b.yComponent;
  }
};

class Point {
 public:
  int xComponent = 0;  // the cell's x, along world x
  int yComponent = 0;  // the cell's y, along world z

  Point() = default;
  Point(int x, int y) : xComponent(x), yComponent(y) {}

  [[nodiscard]] int x() const { return xComponent; }
  [[nodiscard]] int y() const { return yComponent; }
  void SetX(int value) { xComponent = value; }
  void SetY(int value) { yComponent = value; }

  // Only a Point against a Node compares; two Points are never compared by value.
  friend bool operator==(const Point& p, const Node& n) {
    return p.xComponent == n.xComponent && p.yComponent == n.yComponent;
  }
};

// The world-to-cell rounding of one coordinate (round half to even), shared by every place
// that turns a world position into a cell.
[[nodiscard]] int RoundToCell(float coordinate);

}  // namespace gk
