// RouteSearch: the greedy best-first search that routes enemies and answers the main tower's
// route-still-open check. It always expands the listed cell nearest the goal by Chebyshev
// distance (the earliest listed among equals), stops when it picks the goal, and steps to
// neighbours in the fixed order of the battlefield's neighbour rule, so every caller gets the
// same route cell for cell.
//
// It keeps its working memory between searches: a visited map stamped with a search number
// instead of cleared, parent links in a flat array, and a queue of per-distance lists that
// hands out the earliest-listed cell at the smallest distance without scanning. A steady run
// of searches on one grid size allocates nothing.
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
  // How many cells the latest search picked (the goal included when it was found).
  [[nodiscard]] std::int64_t pickedCount() const { return picked_; }

 private:
  static constexpr std::int32_t kNone = -1;      // end of a list / no parent
  static constexpr std::int32_t kFromRoot = -2;  // parent link to a root outside the grid

  void Prepare(const BoolGrid& obstacles);
  void Push(std::int32_t cell, std::int32_t parent, std::int64_t distance);

  int width_ = 0;                       // the grid of the latest search
  int height_ = 0;
  std::uint32_t stamp_ = 0;             // the current search's number in visited_
  std::vector<std::uint32_t> visited_;  // == stamp_: listed in the current search
  std::vector<std::int32_t> parent_;    // the cell that listed each cell (or kFromRoot)
  std::vector<std::int32_t> next_;      // the following cell in the same distance list
  std::vector<std::int32_t> head_;      // per distance above the base: first listed cell
  std::vector<std::int32_t> tail_;      // per distance above the base: last listed cell
  std::int64_t baseDistance_ = 0;       // distance of head_[0]: the grid's nearest to the goal
  int goalX_ = 0;                       // the goal of the latest search
  int goalY_ = 0;
  int rootX_ = 0;                       // the root of the latest search
  int rootY_ = 0;
  bool found_ = false;                  // the latest search picked its goal
  std::int64_t picked_ = 0;             // cells picked by the latest search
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
