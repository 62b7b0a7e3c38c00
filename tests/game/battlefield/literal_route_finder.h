// LiteralRouteFinder: the enemies' route search written out step by step, the slow way: a
// fresh visited map and fresh lists for every search, a new record for every listed cell and
// for its link, and a scan of the whole open list for every pick. It is the reference that
// the game's fast finder must match cell for cell, and the baseline of the route benchmarks.
// Header-only, so the benchmarks can include it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"

namespace gk::literal {

inline std::int64_t ChebyshevDistance(const Node& root, const Node& goal) {
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(root.x()) - goal.x());
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(root.y()) - goal.y());
  return dx > dy ? dx : dy;
}

class LiteralRouteFinder {
 public:
  explicit LiteralRouteFinder(const BoolGrid& obstaclesMap) : map_(&obstaclesMap) {}

  std::vector<Node> closed;  // the start, then every picked cell in the order picked
  std::vector<Node> open;    // listed, not yet picked, in the order listed
  std::vector<Node> path;    // the latest route
  BoolGrid visitedMap;       // the latest search's visited map

  // The neighbour rule, one candidate at a time.
  std::vector<Node> GetNeighboors(int i, int j, BoolGrid& visited) const {
    std::vector<Node> neighboors;
    const int w = map_->width();
    const int h = map_->height();
    // (Cells further off than one step cannot border the grid; this only keeps i + 1 in range.)
    if (i < -1 || i > w || j < -1 || j > h) return neighboors;
    AddAdjNode(neighboors, i + 1, j, visited);
    AddAdjNode(neighboors, i - 1, j, visited);
    AddAdjNode(neighboors, i, j + 1, visited);
    AddAdjNode(neighboors, i, j - 1, visited);
    if (i >= 2 && i <= w - 2 && j >= 2 && j <= h - 2) {
      if (!map_->Get(i + 1, j) && !map_->Get(i, j + 1))
        AddAdjNode(neighboors, i + 1, j + 1, visited);
      if (!map_->Get(i, j + 1) && !map_->Get(i - 1, j))
        AddAdjNode(neighboors, i - 1, j + 1, visited);
      if (!map_->Get(i - 1, j) && !map_->Get(i, j - 1))
        AddAdjNode(neighboors, i - 1, j - 1, visited);
      if (!map_->Get(i, j - 1) && !map_->Get(i + 1, j))
        AddAdjNode(neighboors, i + 1, j - 1, visited);
    }
    for (Node& n : neighboors) n.cameFrom = std::make_shared<Node>(i, j);
    return neighboors;
  }

  bool BestFirstSearch(const Node& root, const Node& goal) {
    visitedMap = BoolGrid(map_->width(), map_->height());
    closed = {};
    open = {};
    closed.push_back(root);
    std::vector<Node> neighboors = GetNeighboors(root.x(), root.y(), visitedMap);
    while (true) {
      for (const Node& n : neighboors) open.push_back(n);
      if (open.empty()) return false;
      std::int64_t bestDistance = ChebyshevDistance(open[0], goal);
      std::size_t bestIndex = 0;
      for (std::size_t k = 0; k < open.size(); ++k) {
        const std::int64_t d = ChebyshevDistance(open[k], goal);
        if (d < bestDistance) {
          bestDistance = d;
          bestIndex = k;
        }
      }
      const Node picked = open[bestIndex];
      closed.push_back(picked);
      if (picked == goal) {
        path = closed;
        return true;
      }
      neighboors = GetNeighboors(picked.x(), picked.y(), visitedMap);
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(bestIndex));
    }
  }

  std::vector<Node> PathRestore(const std::vector<Node>& fromClosed) {
    path = {};
    Node current = fromClosed.back();
    path.push_back(current);
    while (current != fromClosed.front()) {
      for (const Node& candidate : fromClosed) {
        if (candidate == *current.cameFrom) {
          current = candidate;
          break;
        }
      }
      path.push_back(current);
    }
    std::vector<Node> reversed(path.rbegin(), path.rend());
    path = reversed;
    return path;
  }

  void SimplifyPath() {
    std::size_t i = 0;
    while (path.size() >= 3 && i < path.size() - 2) {
      const auto a = Normalized(path[i], path[i + 1]);
      const auto b = Normalized(path[i + 1], path[i + 2]);
      if (a[0] * b[0] + a[1] * b[1] > 0.99f) {
        const Node removed = path[i + 1];
        for (std::size_t k = 0; k < path.size(); ++k) {
          if (path[k] == removed) {
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(k));
            break;
          }
        }
      } else {
        ++i;
      }
    }
  }

  void FindPath(const Node& start, const Node& end) {
    if (BestFirstSearch(start, end)) {
      path = PathRestore(closed);
      SimplifyPath();
    } else {
      path = {};
    }
  }

 private:
  static std::array<float, 2> Normalized(const Node& from, const Node& to) {
    const float dx = static_cast<float>(to.x() - from.x());
    const float dy = static_cast<float>(to.y() - from.y());
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.00001f) return {0.0f, 0.0f};
    return {dx / length, dy / length};
  }

  void AddAdjNode(std::vector<Node>& neighboors, int x, int y, BoolGrid& visited) const {
    if (x < 0 || x > map_->width() - 1 || y < 0 || y > map_->height() - 1) return;
    if (map_->Get(x, y)) return;
    if (visited.Get(x, y)) return;
    neighboors.emplace_back(x, y);
    visited.Set(x, y, true);
  }

  const BoolGrid* map_;  // the obstacle map searched (not owned)
};

// The main tower's check: a copy of the map with every in-grid footprint cell added, and a
// search from the check's start to its end over the copy.
inline bool LiteralWayOut(const BoolGrid& shared, const std::vector<Point>& footprint,
                          const Node& start, const Node& end) {
  BoolGrid copy = shared;
  for (const Point& p : footprint) {
    if (p.x() >= 0 && p.x() < copy.width() && p.y() >= 0 && p.y() < copy.height()) {
      copy.Set(p.x(), p.y(), true);
    }
  }
  LiteralRouteFinder finder(copy);
  return finder.BestFirstSearch(start, end);
}

}  // namespace gk::literal
