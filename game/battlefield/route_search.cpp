// The best-first search with reusable working memory, the route thinning and the neighbour
// rule as a list.
#include "game/battlefield/route_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gk {

namespace {

// A step between two route cells scaled to length 1; steps shorter than 0.00001 count as none.
struct Direction {
  double x = 0;
  double y = 0;
};

Direction StepDirection(const Node& from, const Node& to) {
  const double dx = static_cast<double>(to.x()) - from.x();
  const double dy = static_cast<double>(to.y()) - from.y();
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.00001) return {};
  return {dx / length, dy / length};
}

}  // namespace

std::int64_t ChebyshevDistance64(int ax, int ay, int bx, int by) {
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(ax) - bx);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(ay) - by);
  return std::max(dx, dy);
}

void RouteSearch::Prepare(const BoolGrid& obstacles) {
  const std::size_t cells = static_cast<std::size_t>(obstacles.width()) *
                            static_cast<std::size_t>(obstacles.height());
  if (obstacles.width() != width_ || obstacles.height() != height_ || visited_.size() != cells) {
    width_ = obstacles.width();
    height_ = obstacles.height();
    visited_.assign(cells, 0);
    parent_.assign(cells, kNone);
    next_.assign(cells, kNone);
    stamp_ = 0;
  }
  // A new stamp marks every cell unvisited at once; on wrap-around the map is cleared for real.
  if (++stamp_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0);
    stamp_ = 1;
  }
  const std::size_t lists = static_cast<std::size_t>(std::max(width_, height_));
  head_.assign(lists, kNone);
  tail_.assign(lists, kNone);
}

void RouteSearch::Push(std::int32_t cell, std::int32_t parent, std::int64_t distance) {
  visited_[static_cast<std::size_t>(cell)] = stamp_;
  parent_[static_cast<std::size_t>(cell)] = parent;
  next_[static_cast<std::size_t>(cell)] = kNone;
  const auto list = static_cast<std::size_t>(distance - baseDistance_);
  if (head_[list] == kNone) {
    head_[list] = cell;
  } else {
    next_[static_cast<std::size_t>(tail_[list])] = cell;
  }
  tail_[list] = cell;
}

bool RouteSearch::Search(const BoolGrid& obstacles, const Node& root, const Node& goal) {
  Prepare(obstacles);
  found_ = false;
  picked_ = 0;
  rootX_ = root.x();
  rootY_ = root.y();
  goalX_ = goal.x();
  goalY_ = goal.y();
  // A goal that can never be listed (outside the grid or blocked) fails after the search has
  // picked every reachable cell; the answer is known now.
  if (!obstacles.Contains(goalX_, goalY_) || obstacles.Get(goalX_, goalY_)) return false;
  baseDistance_ = 0;  // the goal is a grid cell, so the nearest cell is at distance 0

  const int w = width_;
  const int h = height_;
  const std::uint8_t* blocked = obstacles.data();
  const std::uint32_t stamp = stamp_;
  const int gx = goalX_;
  const int gy = goalY_;
  std::size_t lowest = 0;  // no list below this one holds a cell

  // Lists one candidate cell the way the neighbour rule does: inside the grid, not blocked,
  // not yet listed in this search.
  auto offer = [&](int x, int y, std::int32_t parent) {
    if (x < 0 || x >= w || y < 0 || y >= h) return;
    const auto cell = static_cast<std::int32_t>(static_cast<std::size_t>(x) * h + y);
    if (blocked[cell] || visited_[static_cast<std::size_t>(cell)] == stamp) return;
    const std::int64_t distance = std::max(std::abs(x - gx), std::abs(y - gy));
    Push(cell, parent, distance);
    lowest = std::min(lowest, static_cast<std::size_t>(distance));
  };
  auto freeAt = [&](int x, int y) { return blocked[static_cast<std::size_t>(x) * h + y] == 0; };
  // The neighbour rule: four orthogonal cells, then, away from the two outer rows and columns,
  // the four diagonals that cut no blocked corner.
  auto expand = [&](int i, int j, std::int32_t self) {
    offer(i + 1, j, self);
    offer(i - 1, j, self);
    offer(i, j + 1, self);
    offer(i, j - 1, self);
    if (i >= 2 && i <= w - 2 && j >= 2 && j <= h - 2) {
      if (freeAt(i + 1, j) && freeAt(i, j + 1)) offer(i + 1, j + 1, self);
      if (freeAt(i, j + 1) && freeAt(i - 1, j)) offer(i - 1, j + 1, self);
      if (freeAt(i - 1, j) && freeAt(i, j - 1)) offer(i - 1, j - 1, self);
      if (freeAt(i, j - 1) && freeAt(i + 1, j)) offer(i + 1, j - 1, self);
    }
  };

  // A root more than one cell off the grid has no neighbour on it (and i + 1 must not overflow).
  if (rootX_ < -1 || rootX_ > w || rootY_ < -1 || rootY_ > h) return false;
  lowest = head_.size();
  const std::int32_t rootCell =
      obstacles.Contains(rootX_, rootY_)
          ? static_cast<std::int32_t>(static_cast<std::size_t>(rootX_) * h + rootY_)
          : kFromRoot;
  expand(rootX_, rootY_, rootCell);

  const std::int32_t goalCell = static_cast<std::int32_t>(static_cast<std::size_t>(gx) * h + gy);
  const std::size_t lists = head_.size();
  while (true) {
    while (lowest < lists && head_[lowest] == kNone) ++lowest;
    if (lowest >= lists) return false;
    const std::int32_t cell = head_[lowest];
    head_[lowest] = next_[static_cast<std::size_t>(cell)];
    ++picked_;
    if (cell == goalCell) {
      found_ = true;
      return true;
    }
    expand(cell / h, cell % h, cell);
  }
}

void RouteSearch::Restore(std::vector<Node>& out) const {
  out.clear();
  if (!found_) return;
  int x = goalX_;
  int y = goalY_;
  out.emplace_back(x, y);
  while (x != rootX_ || y != rootY_) {
    const std::int32_t parent = parent_[static_cast<std::size_t>(x) * height_ + y];
    if (parent == kFromRoot) {
      x = rootX_;
      y = rootY_;
    } else {
      x = parent / height_;
      y = parent % height_;
    }
    out.emplace_back(x, y);
  }
  std::reverse(out.begin(), out.end());
}

void ThinRoute(std::vector<Node>& route) {
  if (route.size() < 3) return;
  // One pass: a cell is dropped when the way into it (from the last cell kept) and the way out
  // of it point the same way; the ends always stay.
  std::size_t kept = 1;  // route[0 .. kept) is the thinned prefix
  for (std::size_t k = 1; k + 1 < route.size(); ++k) {
    const Direction a = StepDirection(route[kept - 1], route[k]);
    const Direction b = StepDirection(route[k], route[k + 1]);
    if (a.x * b.x + a.y * b.y > 0.99) continue;
    route[kept++] = route[k];
  }
  route[kept++] = route.back();
  route.resize(kept);
}

std::vector<Node> ListNeighboors(const BoolGrid& obstacles, int i, int j, BoolGrid& visitedMap) {
  const int w = obstacles.width();
  const int h = obstacles.height();
  std::vector<Node> neighboors;
  if (i < -1 || i > w || j < -1 || j > h) return neighboors;  // no cell of the grid borders it
  auto addAdjNode = [&](int x, int y) {
    if (x < 0 || x > w - 1 || y < 0 || y > h - 1) return;
    if (obstacles.Get(x, y)) return;
    if (visitedMap.Get(x, y)) return;
    neighboors.emplace_back(x, y);
    visitedMap.Set(x, y, true);
  };
  auto free = [&](int x, int y) { return !obstacles.Get(x, y); };
  addAdjNode(i + 1, j);
  addAdjNode(i - 1, j);
  addAdjNode(i, j + 1);
  addAdjNode(i, j - 1);
  if (i >= 2 && i <= w - 2 && j >= 2 && j <= h - 2) {
    if (free(i + 1, j) && free(i, j + 1)) addAdjNode(i + 1, j + 1);
    if (free(i, j + 1) && free(i - 1, j)) addAdjNode(i - 1, j + 1);
    if (free(i - 1, j) && free(i, j - 1)) addAdjNode(i - 1, j - 1);
    if (free(i, j - 1) && free(i + 1, j)) addAdjNode(i + 1, j - 1);
  }
  for (Node& n : neighboors) n.cameFrom = std::make_shared<Node>(i, j);
  return neighboors;
}

}  // namespace gk
