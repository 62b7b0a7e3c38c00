// WorldMatrices: a gathering's ancestor matrices, built once each.
#include "engine/render/world_matrices.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace gk {

namespace {
constexpr std::size_t kSlots = 1024;  // a power of two
}  // namespace

void WorldMatrices::Begin() {
  if (slots_.empty()) slots_.resize(kSlots);
  if (++mark_ == 0) {
    for (Slot& s : slots_) s.mark = 0;
    mark_ = 1;
  }
}

glm::mat4 WorldMatrices::Local(const Transform& t) {
  // translate * rotate * scale without the products with the identity's zeros and ones,
  // which leave every entry as it is.
  const glm::vec3 s = t.localScale();
  glm::mat4 m = glm::mat4_cast(t.localRotation());
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(t.localPosition(), 1);
  return m;
}

glm::mat4 WorldMatrices::Of(const Transform& t) {
  if (slots_.empty()) Begin();
  const auto address = reinterpret_cast<std::uintptr_t>(&t);
  Slot& slot = slots_[(address / alignof(Transform) ^ address >> 12) & (kSlots - 1)];
  if (slot.transform == &t && slot.mark == mark_) return slot.matrix;
  const Transform* parent = t.parent();
  const glm::mat4 m = parent ? Of(*parent) * Local(t) : Local(t);
  slot.transform = &t;
  slot.mark = mark_;
  slot.matrix = m;
  return m;
}

}  // namespace gk
