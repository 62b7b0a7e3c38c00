// RouteSearch: the greedy best-first search that routes enemies and answers the main tower's
// route-still-open check. It always expands the listed cell nearest the goal by Chebyshev
// distance (the earliest listed among equals), stops when it picks the goal, and steps to
// neighbours in the fixed order of the battlefield's neighbour rule, so every caller gets the
// same route cell for cell.
//
// It keeps its working memory between searches: a visited map stamped with a search number
// (cleared for real only when the numbers wrap), the step that listed each cell in the same
// word, and a queue of per-distance lists that hands out the earliest-listed cell at the
// smallest distance without scanning. A picked cell tests all eight candidates at once into a
// mask (its allowed steps, kept with its state, against the candidates' listed-or-blocked
// states) and lists only the mask's cells: on a field of random blocks that spares the
// processor the many branches it would guess wrong. A steady run of searches on one grid size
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
  static constexpr std::int32_t kNone = -1;      // end of a distance list
  using State = std::uint32_t;                   // one cell's search state, see states_
  static constexpr State kBlocked = ~0u;         // state of a blocked or off-grid cell
  static constexpr int kPad = 2;                 // off-grid ring: a root one cell off still
                                                 // has all its candidates inside the arrays
  static constexpr std::uint32_t kFromRoot = 8;  // step code: listed by the root itself
  static constexpr int kMoveShift = 4;           // where a state keeps its cell's steps
  static constexpr int kStampShift = 12;         // where a state keeps its search number

  // Brings the cell states up to `obstacles` when it is another map or has changed since.
  void Sync(const BoolGrid& obstacles);

  int width_ = 0;  // the grid of the latest search
  int height_ = 0;
  int stride_ = 0;                    // padded height: index = (x + kPad) * stride_ + y + kPad
  const BoolGrid* source_ = nullptr;  // the map the states were made from
  std::uint64_t sourceVersion_ = 0;   // and its version then
  std::uint32_t stamp_ = 0;           // the current search's number (below 2^20)
  double inverseStride_ = 0;          // 1 / stride_, to find a cell's column without dividing
  // Per padded cell: kBlocked, or for a free cell [search number : 20][steps : 8][via : 4]:
  // the steps are the neighbour rule's steps the map allows out of the cell (bit k = step k;
  // the orthogonal four always, a diagonal inside the grid's inner part when neither corner it
  // passes is blocked), fixed while the map stays the same; the cell is listed in this search
  // when its number is the current one, `via` then being the step that listed it (or
  // kFromRoot). Index (x + kPad) * stride_ + y + kPad. Four bytes: with two, the numbers
  // would wrap every few searches, and clearing a large map that often costs more than a
  // short search on it.
  std::vector<State> states_;
  // The listed cells not yet picked, one list per distance from the goal in the order listed,
  // linked through next_ (which sits apart from the states: a listing writes it, the tests of
  // candidates never read it).
  std::vector<std::int32_t> next_;   // per padded cell: the following cell of its list
  std::vector<std::int32_t> head_;   // per distance: first listed cell
  std::vector<std::int32_t*> tail_;  // per distance: where the next listed cell is linked in
  int goalX_ = 0;                    // the goal of the latest search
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
