// The level's grid: size clamping, the shared obstacle map and the display cells.
#include "game/battlefield/graph_builder.h"

#include "game/battlefield/route_search.h"

namespace gk {

void GraphBuilder::Reflect(FieldVisitor& v) {
  GK_FIELD(v, displayNodes);
  GK_FIELD(v, offset);
  GK_FIELD(v, gridSize);
}
void GraphBuilder::Awake() { current = this; }
void GraphBuilder::Start() { Initialize(); }
void GraphBuilder::OnDestroy() {
  if (current.get() == this) current = nullptr;
}
std::vector<Node> GraphBuilder::GetNeighboors(int i, int j, BoolGrid& visitedMap) const {
  return ListNeighboors(obstaclesMap, i, j, visitedMap);
}
void GraphBuilder::Initialize() {
  gridSize.x = ClampSize(gridSize.x);
  gridSize.y = ClampSize(gridSize.y);
  obstaclesMap = BoolGrid(gridSize.x, gridSize.y);
  GraphBuild();
}

void GraphBuilder::DrawGizmos() const {}

int GraphBuilder::ClampSize(int cells) {
  if (cells < kMinSize) return kMinSize;
  if (cells > kMaxSize) return kMaxSize;
  return cells;
}

void GraphBuilder::GraphBuild() {
  nodes.clear();
  nodes.reserve(static_cast<std::size_t>(gridSize.x) * static_cast<std::size_t>(gridSize.y));
  for (int i = 0; i < gridSize.x; ++i) {
    for (int j = 0; j < gridSize.y; ++j) nodes.emplace_back(i * offset.x, j * offset.y);
  }
}

}  // namespace gk
