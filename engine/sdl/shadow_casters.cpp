// ShadowCasters: welding shapes and gathering the casters' triangles.
#include "engine/sdl/shadow_casters.h"

#include <glm/glm.hpp>
#include <map>
#include <tuple>

namespace gk::sdl {

// Turns shapes into the light's triangle stream: From welds a mesh once into shared corners, then
// each frame Clear sets the light's direction and empties the stream, and Add appends instances in
// world space, testing faces against that direction. Clear must therefore come before a frame's
// first Add. Welding joins only exactly equal positions, so a cube with four vertices a face goes
// from 24 corners to 8.
CasterShape CasterShape::From(const PrimitiveMesh& mesh) {
  CasterShape shape;
  auto less = [](const glm::vec3& a, const glm::vec3& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  };
  std::map<glm::vec3, std::uint32_t, decltype(less)> index(less);
  std::vector<std::uint32_t> welded(mesh.vertices.size());
  for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
    const glm::vec3& p = mesh.vertices[v].position;
    // The size is read before the push below, so a new corner's index is the place it is about to
    // take.
    const auto [at, added] = index.try_emplace(p, static_cast<std::uint32_t>(shape.positions.size()));
    if (added) shape.positions.push_back(p);
    welded[v] = at->second;
  }
  shape.indices.reserve(mesh.indices.size());
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = welded[mesh.indices[i]], b = welded[mesh.indices[i + 1]],
                        c = welded[mesh.indices[i + 2]];
    if (a == b || b == c || a == c) continue;  // a pole's sliver: no area once welded
    shape.indices.insert(shape.indices.end(), {a, b, c});
  }
  return shape;
}

// Clearing the vectors keeps their capacity, so later frames can refill them without allocating.
void ShadowCasters::Clear(const glm::vec3& direction) {
  direction_ = direction;
  positions_.clear();
  indices_.clear();
  instances_ = 0;
}

void ShadowCasters::Add(const CasterShape& shape, const glm::mat4& model, bool closed) {
  const auto base = static_cast<std::uint32_t>(positions_.size());
  const std::size_t corners = shape.positions.size();
  positions_.resize(base + corners);
  // Taken after the resize, which may move the storage.
  glm::vec3* world = positions_.data() + base;
  for (std::size_t v = 0; v < corners; ++v)
    world[v] = glm::vec3(model * glm::vec4(shape.positions[v], 1));
  const std::size_t first = indices_.size();
  // Sized as if every triangle were kept; the resize after the loop trims what was skipped.
  indices_.resize(first + shape.indices.size());
  std::uint32_t* out = indices_.data() + first;
  // A triangle's cross(b - a, c - a) points into its shape (mirrored by a mirroring matrix): it
  // faces the light when that runs along the light's way.
  const float inward = closed && glm::determinant(glm::mat3(model)) < 0 ? -1.0f : 1.0f;
  for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
    const std::uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
    // With light along (0, -1, 0), an unmirrored cube's top has an inward cross pointing down and
    // stays; its sides give 0 and are dropped.
    if (closed &&
        inward * glm::dot(glm::cross(world[b] - world[a], world[c] - world[a]), direction_) <= 0)
      continue;
    out[0] = base + a;
    out[1] = base + b;
    out[2] = base + c;
    out += 3;
  }
  indices_.resize(static_cast<std::size_t>(out - indices_.data()));
  ++instances_;
}

}  // namespace gk::sdl
