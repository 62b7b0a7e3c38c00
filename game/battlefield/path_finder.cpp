// An enemy's route: search, restore, thin.
#include "game/battlefield/path_finder.h"

#include <limits>

namespace gk {

void PathFinder::Reflect(FieldVisitor& v) { GK_FIELD(v, graph); }

void PathFinder::Start() {
  GraphBuilder::EnsureStarted();
  // A grid already set on the component is kept; the current one only fills an empty reference.
  if (!graph) graph = GraphBuilder::current;
}

RouteSearch& PathFinder::SharedSearch() {
  static thread_local RouteSearch search;  // one per thread: a rating plays on its own
  return search;
}

void PathFinder::FindPath(const Node& start, const Node& end) {
  ++finds_;
  RouteSearch& search = SharedSearch();
  const bool found = search.Search(GraphBuilder::obstaclesMap, start, end);
  // Copied out at once, because the next search by any finder overwrites the shared count.
  picked_ = search.pickedCount();
  // Only BestFirstSearch fills this list, so PathRestore called after FindPath empties the path.
  restored_.clear();
  // The thinned route goes straight into `path`, whose storage is reused from the last search.
  if (found) {
    search.RestoreThinned(path);
  } else {
    path.clear();
  }
}

bool PathFinder::BestFirstSearch(const Node& root, const Node& goal) {
  RouteSearch& search = SharedSearch();
  const bool found = search.Search(GraphBuilder::obstaclesMap, root, goal);
  picked_ = search.pickedCount();
  // A failed search leaves this empty, since Restore clears its output first.
  search.Restore(restored_);
  return found;
}

const std::vector<Node>& PathFinder::PathRestore() {
  // A copy, so SimplifyPath can thin it and a repeated call still brings back every step.
  path = restored_;
  return path;
}

void PathFinder::SimplifyPath() { ThinRoute(path); }

int PathFinder::ChebyshevDistance(const Node& root, const Node& goal) {
  const std::int64_t d = ChebyshevDistance64(root.x(), root.y(), goal.x(), goal.y());
  // Cells at x -2000000000 and 2000000000 lie 4000000000 apart, which is cut to 2147483647.
  return d > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                             : static_cast<int>(d);
}

}  // namespace gk
