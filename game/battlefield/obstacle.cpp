// An obstacle blocks its own cell at start.
#include "game/battlefield/obstacle.h"

namespace gk {

void Obstacle::Reflect(FieldVisitor& v) { GK_FIELD(v, graph); }
void Obstacle::Start() {}

}  // namespace gk
