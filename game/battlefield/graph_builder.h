// GraphBuilder: the level's grid. At start it clamps the grid's size, creates the shared
// obstacle map (all free) and the display cells of the debug overlay; it also answers the
// neighbour rule for searches that want it as a list.
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"

namespace gk {

class GraphBuilder : public Component {
  GK_COMPONENT(GraphBuilder)

  static constexpr int kMinSize = 2;
  static constexpr int kMaxSize = 2000;

  // The level's grid, published when the component is created. This and the other levels'
  // `current` references are per thread, so a level rated on a worker thread has its own.
  static thread_local Ref<GraphBuilder> current;
  // The display cells, indexed [i, j] as i * height + j.
  static thread_local std::vector<Node> nodes;
  // The obstacle map shared by the whole battlefield: true where a cell is blocked. Replaced
  // when a grid starts; written only by the obstacle controller, obstacles and placement.
  static thread_local BoolGrid obstaclesMap;

  bool displayNodes = false;    // the debug overlay marks every cell
  glm::ivec2 offset{1, 1};      // spacing factors of the display cells
  glm::ivec2 gridSize{10, 10};  // width (world x) and height (world z) in cells

  GraphBuilder() = default;
  // A copy is a grid that has not started yet.
  GraphBuilder(const GraphBuilder& other)
      : Component(other),
        displayNodes(other.displayNodes),
        offset(other.offset),
        gridSize(other.gridSize) {}

  void Reflect(FieldVisitor& v) override;
  // Refuses display spacings whose products with the cell indices leave the int range.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The cells a search may step to from (i, j), in the neighbour rule's order; each listed cell
  // is marked in visitedMap and linked to a fresh Node (i, j).
  // REQUIRES: visitedMap has the grid's size.
  [[nodiscard]] std::vector<Node> GetNeighboors(int i, int j, BoolGrid& visitedMap) const;
  // The clamped size, the map and the display cells, as the start step makes them. Tests and
  // tools that run without a frame call it directly. A size that had to be clamped is said on
  // the standard error, once, naming the field.
  void Initialize();
  // Starts the level's grid now if its start step has not run yet, so that whatever marks the
  // map at its own start (obstacles, the obstacle controller) or searches it comes after the
  // grid, whatever order the scene starts its components in.
  static void EnsureStarted();
  // Draws blocked cells (and every cell with displayNodes) when the debug overlay is on.
  void DrawGizmos() const;

  // The clamping of one side of the grid.
  [[nodiscard]] static int ClampSize(int cells);

 private:
  void GraphBuild();

  bool initialized_ = false;  // the map and display cells have been made
};

inline thread_local Ref<GraphBuilder> GraphBuilder::current;
inline thread_local std::vector<Node> GraphBuilder::nodes;
inline thread_local BoolGrid GraphBuilder::obstaclesMap;

}  // namespace gk
