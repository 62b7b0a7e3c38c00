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
  inverseStride_ = 1.0 / stride_;
  states_.assign(cells, kBlocked);
  const std::uint8_t* blocked = obstacles.data();
  for (int x = 0; x < width_; ++x) {
    State* column = &states_[static_cast<std::size_t>(x + kPad) * stride_ + kPad];
    const std::uint8_t* flags = blocked + static_cast<std::size_t>(x) * height_;
    const bool innerColumn = x >= 2 && x <= width_ - 2;
    for (int y = 0; y < height_; ++y) {
      if (flags[y] != 0) continue;
      const bool inner = innerColumn && y >= 2 && y <= height_ - 2;
      column[y] = static_cast<State>(kOpen | kFree | (inner ? kDiagonals : 0));
    }
  }
  // One list per distance a grid cell can have from a goal on the grid.
  buckets_.resize(static_cast<std::size_t>(std::max(width_, height_)));
  for (Bucket& bucket : buckets_) {
    bucket.cells.clear();
    bucket.read = 0;
  }
  usedBuckets_ = 0;
  source_ = &obstacles;
  sourceVersion_ = obstacles.version();
}

void RouteSearch::Reopen() {
  std::size_t listed = 0;
  for (std::int32_t d = 0; d < usedBuckets_; ++d) listed += buckets_[d].cells.size();
  // A listed cell is free: it gets its open mark back and loses its step. Reopening the
  // listed cells one by one is a scattered write each; a pass over every state is a few
  // instructions per sixteen cells. A search that listed more than one cell in sixteen passes.
  constexpr auto reopened = [](State state) {
    return static_cast<State>((state & (kFree | kDiagonals)) | ((state & kFree) << 1));
  };
  static_assert(kOpen == kFree << 1, "a free cell's open mark is its free mark moved up");
  if (listed * 16 > states_.size()) {
    for (State& state : states_) state = reopened(state);
  } else {
    State* const state = states_.data();
    for (std::int32_t d = 0; d < usedBuckets_; ++d) {
      for (const std::int32_t cell : buckets_[d].cells) state[cell] = reopened(state[cell]);
    }
  }
  for (std::int32_t d = 0; d < usedBuckets_; ++d) {
    buckets_[d].cells.clear();
    buckets_[d].read = 0;
  }
  usedBuckets_ = 0;
}

bool RouteSearch::Search(const BoolGrid& obstacles, const Node& root, const Node& goal) {
  Sync(obstacles);
  Reopen();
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
  const double inverseStride = inverseStride_;
  const int gx = goalX_;
  const int gy = goalY_;
  State* const state = states_.data();
  Bucket* const bucket = buckets_.data();
  const std::int32_t lists = static_cast<std::int32_t>(buckets_.size());

  const std::int32_t offsets[8] = {stride,     -stride,     1,           -1,
                                   stride + 1, -stride + 1, -stride - 1, stride - 1};
  auto distanceTo = [=](int x, int y) { return std::max(std::abs(x - gx), std::abs(y - gy)); };
  // Lists an open cell: no longer open, reached by `step`, at the end of its distance's list.
  auto list = [=](std::int32_t cell, std::uint32_t step, std::int32_t distance) {
    state[cell] = static_cast<State>((state[cell] & (kFree | kDiagonals)) | step);
    bucket[distance].cells.push_back(cell);
  };

  // The root: it may lie off the grid, so its candidates are taken one at a time, with tests.
  // A candidate is listed when it is open (inside the grid, free and not listed: the padding
  // ring is never free), and for a diagonal when both cells it passes are free.
  std::int32_t lowest = lists;  // no list below this one holds an unpicked cell
  std::int32_t top = -1;        // no list above this one holds a cell
  {
    const std::int32_t at = (rootX_ + kPad) * stride + rootY_ + kPad;
    const bool diagonals = rootX_ >= 2 && rootX_ <= w - 2 && rootY_ >= 2 && rootY_ <= h - 2;
    for (int d = 0; d < 8; ++d) {
      const std::int32_t cell = at + offsets[d];
      if (d >= 4) {
        const std::int32_t a = at + offsets[d == 4 || d == 7 ? 0 : 1];  // the east or west side
        const std::int32_t b = at + offsets[d == 4 || d == 5 ? 2 : 3];  // the north or south side
        if (!diagonals || (state[a] & kFree) == 0 || (state[b] & kFree) == 0) continue;
      }
      if ((state[cell] & kOpen) == 0) continue;
      const std::int32_t distance = distanceTo(rootX_ + kStepX[d], rootY_ + kStepY[d]);
      list(cell, kFromRoot, distance);
      lowest = std::min(lowest, distance);
      top = std::max(top, distance);
    }
  }
  // A cell picked from list d lists its candidates at d - 1, d or d + 1.
  if (lowest < lists) top = std::max(top, lowest + 1);

  const std::int32_t goalCell = (gx + kPad) * stride + gy + kPad;
  std::int64_t picked = 0;
  auto finish = [&](bool found) {
    usedBuckets_ = std::min(lists, top + 1);
    picked_ = picked;
    found_ = found;
    return found;
  };
  if (lowest >= lists) return finish(false);  // the root listed nothing
  // The list being read, and how far: kept here rather than in the list while it is read.
  std::int32_t current = lowest;
  Bucket* from = bucket + current;
  std::size_t read = from->read;
  while (true) {
    if (lowest != current) {  // a cell was listed nearer than the list being read
      from->read = read;
      current = lowest;
      from = bucket + current;
      read = from->read;
    }
    if (read == from->cells.size()) {
      from->read = read;
      do {
        if (++current >= lists) return finish(false);
        ++from;
      } while (from->read == from->cells.size());
      lowest = current;
      read = from->read;
      top = std::max(top, lowest + 1);
    }
    const std::int32_t cell = from->cells[read++];
    ++picked;
    if (cell == goalCell) return finish(true);
    // The column by a multiplication; the half keeps it exact for every index of the grid.
    const int column = static_cast<int>((cell + 0.5) * inverseStride);
    const int dx = column - kPad - gx;
    const int dy = cell - column * stride - kPad - gy;

    // The candidates that get listed, as a mask over the steps: open, and for a diagonal,
    // out of a cell away from the grid's outer two rows and with both cells it passes free.
    // Built without a branch from one byte load per neighbour (a load the size of the store
    // that may just have listed that neighbour, so the processor hands the value straight
    // over); only the (usually one) bit set costs a turn of the loop below, in the rule's
    // order.
    const unsigned east = state[cell + stride];
    const unsigned west = state[cell - stride];
    const unsigned north = state[cell + 1];
    const unsigned south = state[cell - 1];
    auto open = [](unsigned cellState, int step) { return (cellState >> 7) << step; };
    const unsigned opened = open(east, 0) | open(west, 1) | open(north, 2) | open(south, 3) |
                            open(state[cell + stride + 1], 4) | open(state[cell - stride + 1], 5) |
                            open(state[cell - stride - 1], 6) | open(state[cell + stride - 1], 7);
    const unsigned e = east >> 6;  // free marks in bit 0 (the open mark above is masked off)
    const unsigned wv = west >> 6;
    const unsigned n = north >> 6;
    const unsigned s = south >> 6;
    const unsigned passes = ((e & n & 1u) << 4) | ((n & wv & 1u) << 5) | ((wv & s & 1u) << 6) |
                            ((s & e & 1u) << 7);
    const unsigned diagonals = 0u - ((static_cast<unsigned>(state[cell]) >> 5) & 1u);
    unsigned take = opened & (0x0Fu | (passes & diagonals));
    while (take != 0) {
      const int step = __builtin_ctz(take);
      take &= take - 1;
      const std::int32_t distance =
          std::max(std::abs(dx + kStepX[step]), std::abs(dy + kStepY[step]));
      list(cell + offsets[step], static_cast<std::uint32_t>(step), distance);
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
        states_[static_cast<std::size_t>(x + kPad) * stride_ + y + kPad] & kStepMask;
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
        states_[static_cast<std::size_t>(x + kPad) * stride_ + y + kPad] & kStepMask;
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
