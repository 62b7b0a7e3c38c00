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

namespace {

// The eight steps of the neighbour rule, in its order: four orthogonal, then four diagonal.
constexpr int kStepX[8] = {1, -1, 0, 0, 1, -1, -1, 1};
constexpr int kStepY[8] = {0, 0, 1, -1, 1, 1, -1, -1};

}  // namespace

void RouteSearch::Sync(const BoolGrid& obstacles) {
  if (&obstacles == source_ && obstacles.version() == sourceVersion_ &&
      obstacles.width() == width_ && obstacles.height() == height_) {
    return;
  }
  width_ = obstacles.width();
  height_ = obstacles.height();
  stride_ = height_ + 2 * kPad;
  const std::size_t cells = static_cast<std::size_t>(width_ + 2 * kPad) * stride_;
  states_.assign(cells, kBlocked);
  inverseStride_ = 1.0 / stride_;
  const std::uint8_t* blocked = obstacles.data();
  auto freeAt = [&](int x, int y) {
    return blocked[static_cast<std::size_t>(x) * height_ + y] == 0;
  };
  for (int x = 0; x < width_; ++x) {
    State* column = &states_[static_cast<std::size_t>(x + kPad) * stride_ + kPad];
    for (int y = 0; y < height_; ++y) {
      if (!freeAt(x, y)) continue;
      std::uint32_t moves = 0x0F;  // an orthogonal candidate fails only on its own state
      if (x >= 2 && x <= width_ - 2 && y >= 2 && y <= height_ - 2) {
        const bool east = freeAt(x + 1, y);
        const bool west = freeAt(x - 1, y);
        const bool north = freeAt(x, y + 1);
        const bool south = freeAt(x, y - 1);
        moves |= (east && north ? 0x10u : 0u) | (north && west ? 0x20u : 0u) |
                 (west && south ? 0x40u : 0u) | (south && east ? 0x80u : 0u);
      }
      column[y] = static_cast<State>(moves << kMoveShift);
    }
  }
  next_.assign(cells, kNone);
  // One list per distance a grid cell can have from a goal on the grid.
  head_.assign(static_cast<std::size_t>(std::max(width_, height_)), kNone);
  tail_.resize(head_.size());
  for (std::size_t d = 0; d < head_.size(); ++d) tail_[d] = &head_[d];
  source_ = &obstacles;
  sourceVersion_ = obstacles.version();
  stamp_ = 0;
}

bool RouteSearch::Search(const BoolGrid& obstacles, const Node& root, const Node& goal) {
  Sync(obstacles);
  // A new search number marks every cell unlisted at once; before the number could run into
  // kBlocked the states are cleared for real (their allowed steps stay).
  if (++stamp_ == (kBlocked >> kStampShift)) {
    for (State& cellState : states_) {
      if (cellState != kBlocked) cellState = static_cast<State>(cellState & (0xFFu << kMoveShift));
    }
    stamp_ = 1;
  }
  found_ = false;
  picked_ = 0;
  rootX_ = root.x();
  rootY_ = root.y();
  goalX_ = goal.x();
  goalY_ = goal.y();
  // A goal that can never be listed (outside the grid or blocked) fails after the search has
  // picked every reachable cell; the answer is known now.
  if (!obstacles.Contains(goalX_, goalY_) || obstacles.Get(goalX_, goalY_)) return false;
  // A root more than one cell off the grid has no neighbour on it.
  if (rootX_ < -1 || rootX_ > width_ || rootY_ < -1 || rootY_ > height_) return false;

  const int w = width_;
  const int h = height_;
  const int stride = stride_;
  const std::uint32_t stamp = stamp_ << kStampShift;
  const double inverseStride = inverseStride_;
  const int gx = goalX_;
  const int gy = goalY_;

  std::int32_t* const head = head_.data();
  std::int32_t** const tail = tail_.data();
  std::int32_t* const next = next_.data();
  const std::int32_t lists = static_cast<std::int32_t>(head_.size());
  // Appends a listed cell to its distance's list.
  auto append = [=](std::int32_t cell, std::int32_t distance) {
    next[cell] = kNone;
    *tail[distance] = cell;
    tail[distance] = &next[cell];
  };

  State* const state = states_.data();
  const std::int32_t offsets[8] = {stride,     -stride,     1,           -1,
                                   stride + 1, -stride + 1, -stride - 1, stride - 1};
  // A candidate is listed when it is inside the grid, not blocked and not listed yet in this
  // search (the padding ring reads as blocked, so one test covers all three), and for a
  // diagonal when neither corner it passes is blocked (visits do not matter there).
  auto listable = [=](std::int32_t cell) { return state[cell] < stamp; };
  auto distanceTo = [=](int x, int y) { return std::max(std::abs(x - gx), std::abs(y - gy)); };

  // The root: it may lie off the grid, so its candidates are taken one at a time, with tests.
  std::int32_t lowest = lists;  // no list below this one holds a cell
  {
    const std::int32_t at = (rootX_ + kPad) * stride + rootY_ + kPad;
    const bool interior = rootX_ >= 2 && rootX_ <= w - 2 && rootY_ >= 2 && rootY_ <= h - 2;
    for (int d = 0; d < 8; ++d) {
      const std::int32_t cell = at + offsets[d];
      if (d >= 4) {
        const std::int32_t a = at + offsets[d == 4 || d == 7 ? 0 : 1];  // the east or west side
        const std::int32_t b = at + offsets[d == 4 || d == 5 ? 2 : 3];  // the north or south side
        if (!interior || state[a] == kBlocked || state[b] == kBlocked) continue;
      }
      if (!listable(cell)) continue;
      state[cell] = static_cast<State>(stamp | (state[cell] & (0xFFu << kMoveShift)) | kFromRoot);
      const std::int32_t distance = distanceTo(rootX_ + kStepX[d], rootY_ + kStepY[d]);
      append(cell, distance);
      lowest = std::min(lowest, distance);
    }
  }

  const std::int32_t goalCell = (gx + kPad) * stride + gy + kPad;
  std::int64_t picked = 0;
  while (true) {
    while (lowest < lists && head[lowest] == kNone) ++lowest;
    if (lowest >= lists) {
      picked_ = picked;
      return false;
    }
    const std::int32_t cell = head[lowest];
    const std::int32_t following = next[cell];
    head[lowest] = following;
    if (following == kNone) {
      tail[lowest] = &head[lowest];
    } else {
      // The next cell of this list is likely the next one expanded, and it was listed long
      // ago: fetch it and its neighbours' columns while this cell is expanded.
      __builtin_prefetch(&state[following]);
      __builtin_prefetch(&state[following + stride]);
      __builtin_prefetch(&state[following - stride]);
      __builtin_prefetch(&next[following]);
    }
    ++picked;
    if (cell == goalCell) {
      // Leave the lists empty for the next search.
      for (std::int32_t d = lowest; d < lists; ++d) {
        head[d] = kNone;
        tail[d] = &head[d];
      }
      picked_ = picked;
      found_ = true;
      return true;
    }
    // The column by a multiplication; the half keeps it exact for every index of the grid.
    const int column = static_cast<int>((cell + 0.5) * inverseStride);
    const int i = column - kPad;
    const int j = cell - column * stride - kPad;

    // The candidates that get listed, as a mask over the steps: allowed out of this cell and
    // not yet listed or blocked. Built without a branch; only the (usually one) bit set
    // costs a turn of the loop below, in the rule's order.
    const std::uint32_t own = state[cell];
    auto open = [=](int step) {
      return static_cast<std::uint32_t>(state[cell + offsets[step]] < stamp) << step;
    };
    std::uint32_t take =
        open(0) | open(1) | open(2) | open(3) | open(4) | open(5) | open(6) | open(7);
    take &= own >> kMoveShift;
    while (take != 0) {
      const int step = __builtin_ctz(take);
      take &= take - 1;
      const std::int32_t target = cell + offsets[step];
      state[target] = static_cast<State>(stamp | (state[target] & (0xFFu << kMoveShift)) |
                                         static_cast<std::uint32_t>(step));
      const std::int32_t distance = distanceTo(i + kStepX[step], j + kStepY[step]);
      append(target, distance);
      // A branch, not a conditional move: it is rarely taken on a long search, and a guessed
      // branch lets the next pick start before this cell's distances are known.
      if (__builtin_expect(distance < lowest, 0)) lowest = distance;
    }
  }
}

void RouteSearch::Restore(std::vector<Node>& out) const {
  out.clear();
  if (!found_) return;
  int x = goalX_;
  int y = goalY_;
  out.emplace_back(x, y);
  // Each cell's code says which step listed it; walking the steps back reaches the root.
  while (x != rootX_ || y != rootY_) {
    const std::uint32_t via =
        states_[static_cast<std::size_t>(x + kPad) * stride_ + y + kPad] & 0xF;
    if (via == kFromRoot) {
      x = rootX_;
      y = rootY_;
    } else {
      x -= kStepX[via];
      y -= kStepY[via];
    }
    out.emplace_back(x, y);
  }
  std::reverse(out.begin(), out.end());
}

void RouteSearch::RestoreThinned(std::vector<Node>& out) const {
  out.clear();
  if (!found_) return;
  // The cell a cell was reached from, and the step between them.
  auto cameFrom = [this](int x, int y, int& fromX, int& fromY) {
    const std::uint32_t via =
        states_[static_cast<std::size_t>(x + kPad) * stride_ + y + kPad] & 0xF;
    if (via == kFromRoot) {
      fromX = rootX_;
      fromY = rootY_;
    } else {
      fromX = x - kStepX[via];
      fromY = y - kStepY[via];
    }
  };
  out.emplace_back(goalX_, goalY_);
  if (goalX_ == rootX_ && goalY_ == rootY_) return;
  int x = 0;
  int y = 0;
  cameFrom(goalX_, goalY_, x, y);
  int stepX = goalX_ - x;  // the step out of (x, y) towards the goal
  int stepY = goalY_ - y;
  // Every step is one cell long, orthogonal or diagonal, so "the direction does not change"
  // is "the same step": a cell stays exactly when the step into it differs from the step out.
  while (x != rootX_ || y != rootY_) {
    int fromX = 0;
    int fromY = 0;
    cameFrom(x, y, fromX, fromY);
    const int inX = x - fromX;
    const int inY = y - fromY;
    if (inX != stepX || inY != stepY) out.emplace_back(x, y);
    stepX = inX;
    stepY = inY;
    x = fromX;
    y = fromY;
  }
  out.emplace_back(rootX_, rootY_);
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
