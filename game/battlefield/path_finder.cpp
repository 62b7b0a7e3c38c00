// An enemy's route: search, restore, thin.
#include "game/battlefield/path_finder.h"

namespace gk {

void PathFinder::Reflect(FieldVisitor& v) { GK_FIELD(v, graph); }
void PathFinder::Start() {
  if (!graph) graph = GraphBuilder::current;
}
void PathFinder::FindPath(const Node&, const Node&) { path.clear(); }
bool PathFinder::BestFirstSearch(const Node& root, const Node& goal) {
  return search_.Search(GraphBuilder::obstaclesMap, root, goal);
}
const std::vector<Node>& PathFinder::PathRestore() {
  search_.Restore(path);
  return path;
}
void PathFinder::SimplifyPath() { ThinRoute(path); }
int PathFinder::ChebyshevDistance(const Node&, const Node&) { return 0; }

}  // namespace gk
