// Obstacle: blocks the one cell its object stands on, from its start on, for good.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/node.h"

namespace gk {

class Obstacle : public Component {
  GK_COMPONENT(Obstacle)

  Ref<GraphBuilder> graph;  // editor reference; no operation reads it
  Node curNode;             // the cell the obstacle stands on
  Node prevNode;            // the same cell

  void Reflect(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace gk
