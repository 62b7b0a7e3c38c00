// The goal's region flooded once for many start cells.
#include "game/battlefield/reach_map.h"

#include <algorithm>

namespace gk {

int ReachMap::Entries(const BoolGrid& obstacles, const Node& start, std::int32_t out[4]) const {
  constexpr int kStepX[4] = {1, -1, 0, 0};
  constexpr int kStepY[4] = {0, 0, 1, -1};
  int n = 0;
  for (int d = 0; d < 4; ++d) {
    const int x = start.x() + kStepX[d];
    const int y = start.y() + kStepY[d];
    if (!obstacles.Contains(x, y) || obstacles.Get(x, y)) continue;
    out[n++] = static_cast<std::int32_t>(obstacles.Index(x, y));
  }
  return n;
}

bool ReachMap::AllReach(const BoolGrid& obstacles, std::span<const Node> starts,
                        const Node& goal) {
  flooded_ = 0;
  if (starts.empty()) return true;
  if (!obstacles.Contains(goal.x(), goal.y()) || obstacles.Get(goal.x(), goal.y())) return false;
  const std::size_t cells = static_cast<std::size_t>(obstacles.width()) * obstacles.height();
  if (seen_.size() != cells) {
    seen_.assign(cells, 0);
    wanted_.assign(cells, 0);
    stamp_ = 0;
  }
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(wanted_.begin(), wanted_.end(), 0);
    stamp_ = 1;
  }
  const std::uint32_t stamp = stamp_;
  // Every start marks the cells it may enter by; once the flood has taken in all of them
  // every start is answered and the rest of the region does not matter.
  std::int64_t marked = 0;  // distinct cells marked
  for (const Node& start : starts) {
    std::int32_t entries[4];
    const int n = Entries(obstacles, start, entries);
    if (n == 0) return false;  // boxed in or far off the grid: the search lists nothing
    for (int k = 0; k < n; ++k) {
      std::uint32_t& mark = wanted_[static_cast<std::size_t>(entries[k])];
      marked += mark == stamp ? 0 : 1;
      mark = stamp;
    }
  }
  const int h = obstacles.height();
  const int w = obstacles.width();
  const std::uint8_t* blocked = obstacles.data();
  queue_.clear();
  const auto goalCell = static_cast<std::int32_t>(obstacles.Index(goal.x(), goal.y()));
  seen_[static_cast<std::size_t>(goalCell)] = stamp;
  queue_.push_back(goalCell);
  std::int64_t taken = 0;  // marked cells taken in
  for (std::size_t next = 0; next < queue_.size(); ++next) {
    const std::int32_t cell = queue_[next];
    if (wanted_[static_cast<std::size_t>(cell)] == stamp && ++taken == marked) {
      flooded_ = static_cast<std::int64_t>(queue_.size());
      return true;
    }
    const int x = cell / h;
    const int y = cell - x * h;
    auto take = [&](std::int32_t c) {
      if (blocked[c] != 0 || seen_[static_cast<std::size_t>(c)] == stamp) return;
      seen_[static_cast<std::size_t>(c)] = stamp;
      queue_.push_back(c);
    };
    if (x + 1 < w) take(cell + h);
    if (x > 0) take(cell - h);
    if (y + 1 < h) take(cell + 1);
    if (y > 0) take(cell - 1);
  }
  flooded_ = static_cast<std::int64_t>(queue_.size());
  // The whole region is in: a start reaches the goal when one of its entries is in it.
  for (const Node& start : starts) {
    std::int32_t entries[4];
    const int n = Entries(obstacles, start, entries);
    bool in = false;
    for (int k = 0; k < n && !in; ++k) in = seen_[static_cast<std::size_t>(entries[k])] == stamp;
    if (!in) return false;
  }
  return true;
}

}  // namespace gk
