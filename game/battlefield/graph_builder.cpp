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
void GraphBuilder::Initialize() {}
void GraphBuilder::DrawGizmos() const {}
int GraphBuilder::ClampSize(int cells) { return cells < kMinSize ? kMinSize : (cells > kMaxSize ? kMaxSize : cells); }
void GraphBuilder::GraphBuild() {}

}  // namespace gk
