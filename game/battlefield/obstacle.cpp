// An obstacle blocks its own cell at start, and never frees it.
#include "game/battlefield/obstacle.h"

#include "engine/core/transform.h"

namespace gk {

void Obstacle::Reflect(FieldVisitor& v) { GK_FIELD(v, graph); }

void Obstacle::Start() {
  GraphBuilder::EnsureStarted();
  curNode = Node(transform().position());
  prevNode = curNode;
  BoolGrid& map = GraphBuilder::obstaclesMap;
  // Level loading refuses obstacles off the grid; a stray one writes nothing.
  if (map.Contains(curNode.x(), curNode.y())) map.Set(curNode.x(), curNode.y(), true);
}

}  // namespace gk
