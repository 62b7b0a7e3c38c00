// WorldMatrices: the local-to-world matrices of the transforms above a gathering's renderers,
// each built once per gathering however many renderers hang below it (a figure's dozen parts
// share its root's and their limbs' matrices). The arithmetic is that of
// Transform::localToWorldMatrix, so the matrices are the same to the bit.
//
//   WorldMatrices above;
//   above.Begin();                          // each gathering: forget the last one's
//   glm::mat4 m = above.Of(*t.parent()) * WorldMatrices::Local(t);
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

namespace gk {

class Transform;

class WorldMatrices {
 public:
  // Forgets every matrix: transforms may have moved since.
  void Begin();
  // The transform's local-to-world matrix, built once until the next Begin.
  [[nodiscard]] glm::mat4 Of(const Transform& t);
  // The transform's own translation * rotation * scale.
  [[nodiscard]] static glm::mat4 Local(const Transform& t);

 private:
  struct Slot {
    const Transform* transform = nullptr;
    std::uint32_t mark = 0;  // holds a matrix of this gathering while it equals mark_
    glm::mat4 matrix{1};
  };
  std::vector<Slot> slots_;  // direct-mapped by address; a clash builds again
  std::uint32_t mark_ = 0;
};

}  // namespace gk
