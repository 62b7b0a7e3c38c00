// The level's grid: size clamping, the shared obstacle map and the display cells.
#include "game/battlefield/graph_builder.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/scene.h"
#include "engine/render/debug_draw.h"
#include "game/battlefield/route_search.h"

namespace gk {

void GraphBuilder::Reflect(FieldVisitor& v) {
  GK_FIELD(v, displayNodes);
  GK_FIELD(v, offset);
  GK_FIELD(v, gridSize);
}
namespace {
// The largest spacing whose product with any cell index of the largest grid fits an int.
constexpr int kMaxOffset = std::numeric_limits<int>::max() / (GraphBuilder::kMaxSize - 1);

// i * spacing, held to the int range (a spacing set in code may be anything).
int Spaced(int i, int spacing) {
  // Widening to 64 bits before multiplying keeps the product exact, and only then is it held to
  // the int range. Index 1999 with spacing 2000000 gives 3998000000, which comes back as
  // 2147483647 instead of overflowing.
  const std::int64_t v = std::int64_t{i} * spacing;
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}
}  // namespace

std::string GraphBuilder::CheckLoaded() const {
  // The limit works out at 2147483647 / 1999 = 1074278. Its product with index 1999 is 2147481722,
  // which fits an int; one more per step would not.
  if (offset.x < -kMaxOffset || offset.x > kMaxOffset || offset.y < -kMaxOffset ||
      offset.y > kMaxOffset) {
    return "field \"offset\": expected spacings from -" + std::to_string(kMaxOffset) + " to " +
           std::to_string(kMaxOffset) + ", got (" + std::to_string(offset.x) + ", " +
           std::to_string(offset.y) + ")";
  }
  return {};
}

void GraphBuilder::Awake() { current = this; }
void GraphBuilder::Start() {
  // EnsureStarted may already have initialized this grid. Running it twice would replace the
  // shared map and lose the cells marked since.
  if (!initialized_) Initialize();
}

void GraphBuilder::EnsureStarted() {
  // Awake sets current, so a call before any grid has awoken does nothing.
  if (current && !current->initialized_) current->Initialize();
}
void GraphBuilder::OnDestroy() {
  // Another grid may have published itself since, and its reference must survive this one's
  // destruction.
  if (current.get() == this) current = nullptr;
}
std::vector<Node> GraphBuilder::GetNeighboors(int i, int j, BoolGrid& visitedMap) const {
  return ListNeighboors(obstaclesMap, i, j, visitedMap);
}
void GraphBuilder::Initialize() {
  const glm::ivec2 asked = gridSize;
  gridSize.x = ClampSize(gridSize.x);
  gridSize.y = ClampSize(gridSize.y);
  if (gridSize != asked) {
    std::string where = "a grid";
    // The message still works for a grid without a game object, or for an object without a scene,
    // whose name prefix is then left out.
    if (gameObject()) {
      where = (gameObject()->scene() ? gameObject()->scene()->name() + ": " : std::string()) +
              "object \"" + gameObject()->name() + "\"";
    }
    std::fprintf(stderr,
                 "gridkeep: %s, component \"GraphBuilder\", field \"gridSize\": (%d, %d) is "
                 "outside %d..%d cells a side; clamped to (%d, %d)\n",
                 where.c_str(), asked.x, asked.y, kMinSize, kMaxSize, gridSize.x, gridSize.y);
  }
  // The map is static, so this discards every mark made before; obstacles must be written after
  // it. The clamped size has to be in place by now, as GraphBuild reads it too.
  obstaclesMap = BoolGrid(gridSize.x, gridSize.y);
  GraphBuild();
  initialized_ = true;
}

void GraphBuilder::LateUpdate() { DrawGizmos(); }

void GraphBuilder::DrawGizmos() const {
  if (!gameObject()) return;
  DebugDraw& overlay = DebugDraw::Of(context());
  if (!overlay.enabled()) return;
  // The size comes from the shared map rather than gridSize, so the Get calls below stay in bounds
  // even if another grid made the map.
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
    // With j innermost, cell (i, j) lands at i * height + j, the index DrawGizmos uses. On a 10 x
    // 10 grid, cell (3, 4) is element 34.
    for (int j = 0; j < gridSize.y; ++j)
      nodes.emplace_back(Spaced(i, offset.x), Spaced(j, offset.y));
  }
}

}  // namespace gk
