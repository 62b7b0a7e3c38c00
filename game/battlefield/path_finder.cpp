// An enemy's route: search, restore, thin.
#include "game/battlefield/path_finder.h"

#include <limits>

namespace gk {

void PathFinder::Reflect(FieldVisitor& v) { GK_FIELD(v, graph); }

void PathFinder::Start() {
  if (!graph) graph = GraphBuilder::current;
}

void PathFinder::FindPath(const Node& start, const Node& end) {
  if (!BestFirstSearch(start, end)) {
    path.clear();
    return;
  }
  PathRestore();
  SimplifyPath();
}

bool PathFinder::BestFirstSearch(const Node& root, const Node& goal) {
  return search_.Search(GraphBuilder::obstaclesMap, root, goal);
}

const std::vector<Node>& PathFinder::PathRestore() {
  search_.Restore(path);
  return path;
}

void PathFinder::SimplifyPath() { ThinRoute(path); }

int PathFinder::ChebyshevDistance(const Node& root, const Node& goal) {
  const std::int64_t d = ChebyshevDistance64(root.x(), root.y(), goal.x(), goal.y());
  return d > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                             : static_cast<int>(d);
}

}  // namespace gk
