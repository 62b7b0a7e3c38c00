// RestrictedArea: the level's building rectangle. A tower may stand only where its footprint
// lies within the rectangle's corners pointA .. pointB (x and z).
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "game/battlefield/node.h"

namespace gk {

class RestrictedArea : public Component {
  GK_COMPONENT(RestrictedArea)

  glm::vec3 pointA{0};  // lower corner: smallest allowed x and z
  glm::vec3 pointB{0};  // upper corner: largest allowed x and z

  void Reflect(FieldVisitor& v) override;
  void LateUpdate() override;

  // True when the placement must be refused. Tests the footprint's first point, which is its
  // cell with the largest x and y; an empty footprint is refused.
  [[nodiscard]] bool PointIsOutsideInvalidArea(const std::vector<Point>& points) const;
  // Fills the rectangle in translucent green when the debug overlay is on.
  void DrawGizmos() const;
};

}  // namespace gk
