// PathFinder: an enemy's route finder. It searches from the enemy's cell to the goal with the
// battlefield's best-first search over the shared obstacle map, rebuilds the route and thins it
// to its turning cells, which the enemy walks in straight lines.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/node.h"
#include "game/battlefield/route_search.h"

namespace gk {

class PathFinder : public Component {
  GK_COMPONENT(PathFinder)

  Ref<GraphBuilder> graph;  // the level's grid; taken from GraphBuilder::current at start
  std::vector<Node> path;   // the latest route, start cell to goal cell; empty when none

  PathFinder() = default;
  // A copy shares no search memory with its template.
  PathFinder(const PathFinder& other) : Component(other), graph(other.graph), path(other.path) {}

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // Leaves the thinned route from start to end in `path`, or an empty list when there is none.
  void FindPath(const Node& start, const Node& end);
  // The search alone; true when the goal was reached.
  bool BestFirstSearch(const Node& root, const Node& goal);
  // The route of the latest successful search (one cell per step); also stored in `path`.
  const std::vector<Node>& PathRestore();
  [[nodiscard]] const std::vector<Node>& GetPath() const { return path; }
  // Thins `path` in place to its turning cells.
  void SimplifyPath();
  // Cells the latest search picked, the goal included when found (inspection and benchmarks).
  [[nodiscard]] std::int64_t pickedCount() const { return picked_; }
  // How many times FindPath has run on this finder (inspection: re-routing is counted by it).
  [[nodiscard]] std::int64_t findCount() const { return finds_; }

  [[nodiscard]] static int ChebyshevDistance(const Node& root, const Node& goal);
  // The working memory every enemy's search uses in turn: searches run one at a time on the
  // game thread, and one set of grid-sized arrays serves them all.
  [[nodiscard]] static RouteSearch& SharedSearch();

 private:
  std::vector<Node> restored_;  // the latest successful search's route, one cell per step
  std::int64_t picked_ = 0;     // cells the latest search picked
  std::int64_t finds_ = 0;      // FindPath calls so far
};

}  // namespace gk
