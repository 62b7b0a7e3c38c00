// The cell/world conversion of Node.
#include "game/battlefield/node.h"

#include <cmath>
#include <limits>

namespace gk {

int RoundToCell(float coordinate) {
  // nearbyint follows the current rounding mode, which is to-nearest-even unless someone
  // changed it; rint-style rounding is what makes 2.5 go to 2 and 3.5 to 4.
  const double r = std::nearbyint(static_cast<double>(coordinate));
  if (!(r >= static_cast<double>(std::numeric_limits<int>::min()))) {
    return std::numeric_limits<int>::min();  // also NaN: a cell no grid holds
  }
  if (r > static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(r);
}

Node::Node(const glm::vec3& worldPosition)
    : xComponent(RoundToCell(worldPosition.x)), yComponent(RoundToCell(worldPosition.z)) {}

}  // namespace gk
