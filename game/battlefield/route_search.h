// RouteSearch: the greedy best-first search that routes enemies and answers the main tower's
// route-still-open check. It always expands the listed cell nearest the goal by Chebyshev
// distance (the earliest listed among equals), stops when it picks the goal, and steps to
// neighbours in the fixed order of the battlefield's neighbour rule, so every caller gets the
// same route cell for cell.
//
// It keeps its working memory between searches, and that memory is small enough to stay in
// the processor's near caches on large maps: two bitsets over the (padded) grid, one of the
// free cells, fixed while the map stays the same, and one of the cells still open to listing
// (free and not listed yet in this search); one byte per cell for the step that listed it; and
// one array per distance from the goal holding the cells listed at that distance in the order
// listed, read from the front. A picked cell reads its 3 x 3 neighbourhood from both bitsets
// (three bits from each of three columns), turns them into the mask of the candidates to list
// with two table lookups, and lists only the mask's cells: on a field of random blocks that
// spares the processor the many branches it would guess wrong. The next search opens the cells
// this one listed again, one by one or by copying the free bitset, whichever is less work, so
// a short search on a large map costs what it visits. A steady run of searches on one grid size
// allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"

namespace gk {

class RouteSearch {
 public:
  RouteSearch() = default;
  RouteSearch(const RouteSearch&) = delete;
  RouteSearch& operator=(const RouteSearch&) = delete;
  RouteSearch(RouteSearch&&) = default;
  RouteSearch& operator=(RouteSearch&&) = default;

  // Searches `obstacles` (true = blocked) from `root` to `goal`; true when the goal was picked.
  // The root may lie on a blocked cell or outside the grid; it is never tested.
  bool Search(const BoolGrid& obstacles, const Node& root, const Node& goal);
  // The route of the latest successful search, from the root's cell to the goal's, one cell per
  // step (not thinned), into `out` (cleared first). Empty after a failed search.
  void Restore(std::vector<Node>& out) const;
  // The same route thinned to its turning cells (what ThinRoute makes of Restore's), read
  // straight off the step codes.
  void RestoreThinned(std::vector<Node>& out) const;
  // How many cells the latest search picked (the goal included when it was found).
  [[nodiscard]] std::int64_t pickedCount() const { return picked_; }

 private:
  using State = std::uint8_t;                     // one cell's search state, see states_
  static constexpr State kBlocked = 0;            // a blocked or off-grid cell
  static constexpr State kOpen = 0x80;            // free and not listed yet in this search
  static constexpr State kFree = 0x40;            // free
  static constexpr State kDiagonals = 0x20;       // diagonal steps may leave it
  static constexpr State kStepMask = 0x0F;        // the step that listed it
  static constexpr int kPad = 2;                  // off-grid ring: a root one cell off still
                                                  // has all its candidates inside the arrays
  static constexpr std::uint32_t kFromRoot = 8;   // step code: listed by the root itself

  // One distance's listed cells in the order listed; those before `read` have been picked.
  struct Bucket {
    std::vector<std::int32_t> cells;
    std::size_t read = 0;
  };

  // Brings the cell states up to `obstacles` when it is another map or has changed since.
  void Sync(const BoolGrid& obstacles);
  // Opens every cell the previous search listed again and empties the distance lists.
  void Reopen();

  int width_ = 0;  // the grid of the latest search
  int height_ = 0;
  int stride_ = 0;                    // padded height: index = (x + kPad) * stride_ + y + kPad
  const BoolGrid* source_ = nullptr;  // the map the states were made from
  std::uint64_t sourceVersion_ = 0;   // and its version then
  double inverseStride_ = 0;          // 1 / stride_, to find a cell's column without dividing
  // Per padded cell, one byte: kBlocked (the padding ring too), or for a free cell kFree,
  // kDiagonals when it lies inside the grid's inner part (where the rule lets diagonals
  // leave), and either kOpen or, once listed in this search, the step that listed it.
  std::vector<State> states_;
  std::vector<Bucket> buckets_;   // per distance from the goal (cells of the grid only)
  std::int32_t usedBuckets_ = 0;  // the latest search listed no cell at this distance or beyond
  int goalX_ = 0;                 // the goal of the latest search
  int goalY_ = 0;
  int rootX_ = 0;  // the root of the latest search
  int rootY_ = 0;
  bool found_ = false;       // the latest search picked its goal
  std::int64_t picked_ = 0;  // cells picked by the latest search
};

// max(|a.x - b.x|, |a.y - b.y|), computed wide so far-off cells cannot overflow.
[[nodiscard]] std::int64_t ChebyshevDistance64(int ax, int ay, int bx, int by);

// Thins a route in place to the cells where its direction turns; the first and last stay.
void ThinRoute(std::vector<Node>& route);

// The neighbour rule as a list: the cells a search may step to from (i, j), in order, each
// marked in `visitedMap` as it is listed and linked to a fresh Node (i, j).
// REQUIRES: visitedMap has the size of `obstacles`.
[[nodiscard]] std::vector<Node> ListNeighboors(const BoolGrid& obstacles, int i, int j,
                                               BoolGrid& visitedMap);

}  // namespace gk
