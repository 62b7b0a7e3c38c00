// ReachMap: answers, for many cells at once, whether the route search would find a route from
// each of them to one goal over a map. The search steps orthogonally onto any free cell and
// diagonally only where both corners it passes are free, so a diagonal step never joins what
// two orthogonal ones could not: a route exists exactly when one of the start cell's free
// orthogonal neighbours lies in the goal's four-connected region. One flood of that region
// answers every start; it stops as soon as every start has been answered.
//
// The working memory stays between floods (a stamp per cell, cleared for real only when the
// stamps wrap), so a steady run of checks on one grid size allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"

namespace gk {

class ReachMap {
 public:
  // True when from every cell of `starts` a route leads to `goal` over `obstacles` (true =
  // blocked), as RouteSearch::Search would answer for each. A start may lie on a blocked
  // cell or off the grid; it is never tested itself. True for no starts.
  bool AllReach(const BoolGrid& obstacles, std::span<const Node> starts, const Node& goal);

  // Cells the latest flood took in (inspection and benchmarks).
  [[nodiscard]] std::int64_t floodedCount() const { return flooded_; }

 private:
  // The free orthogonal neighbours of a start cell, as indices; how many.
  int Entries(const BoolGrid& obstacles, const Node& start, std::int32_t out[4]) const;

  std::vector<std::uint32_t> seen_;    // per cell: stamp_ when the flood took it in
  std::vector<std::uint32_t> wanted_;  // per cell: stamp_ when some start enters there
  std::vector<std::int32_t> queue_;    // the flood's cells in order taken in
  std::uint32_t stamp_ = 0;            // the current flood's number
  std::int64_t flooded_ = 0;
};

}  // namespace gk
