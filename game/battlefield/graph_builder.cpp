// The level's grid: size clamping, the shared obstacle map and the display cells.
#include "game/battlefield/graph_builder.h"

#include "engine/render/debug_draw.h"
#include "game/battlefield/route_search.h"

namespace gk {

void GraphBuilder::Reflect(FieldVisitor& v) {
  GK_FIELD(v, displayNodes);
  GK_FIELD(v, offset);
  GK_FIELD(v, gridSize);
}
void GraphBuilder::Awake() { current = this; }
void GraphBuilder::Start() {
  if (!initialized_) Initialize();
}

void GraphBuilder::EnsureStarted() {
  if (current && !current->initialized_) current->Initialize();
}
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
  initialized_ = true;
}

void GraphBuilder::LateUpdate() { DrawGizmos(); }

void GraphBuilder::DrawGizmos() const {
  if (!gameObject()) return;
  DebugDraw& overlay = DebugDraw::Of(context());
  if (!overlay.enabled()) return;
  const int w = obstaclesMap.width();
  const int h = obstaclesMap.height();
  // Before the grid has started (or after another grid replaced the map) there is nothing
  // consistent to draw.
  if (nodes.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) {
      const glm::vec3 at = nodes[static_cast<std::size_t>(i) * h + j].position();
      if (obstaclesMap.Get(i, j)) overlay.DrawCube(at, glm::vec3(0.2f), glm::vec4(1, 0, 0, 1));
      if (displayNodes) overlay.DrawCube(at, glm::vec3(0.1f), glm::vec4(0, 0, 0, 1));
    }
  }
}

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
