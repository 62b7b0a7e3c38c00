// ShadowCasters: the shadow map's casters as one stream of world-space triangles, built on the
// CPU each frame and drawn with one draw call. Only a closed shape's faces turned to the light
// go in: a software rasteriser sets up every triangle it is sent, the culled ones too, and the
// faces turned away are half of them; the instanced draws of the screen's batches cost it as
// much again per instance.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/sdl/primitive_mesh.h"

namespace gk::sdl {

// A shape as the shadow map sees it: its corners once each (a mesh repeats a corner for every
// face's own normal) and its triangles over them, wound as the mesh winds them.
struct CasterShape {
  std::vector<glm::vec3> positions;
  std::vector<std::uint32_t> indices;
  [[nodiscard]] static CasterShape From(const PrimitiveMesh& mesh);
};

class ShadowCasters {
 public:
  // Starts a frame's stream for a light shining along `direction`.
  void Clear(const glm::vec3& direction);
  // Adds one instance of `shape` at `model`. `closed`: the shape closes on itself, so only its
  // faces turned to the light can be nearest to it, and the rest are left out here (a software
  // rasteriser would set each up only to cull it). Open shapes (planes, quads) keep every face.
  void Add(const CasterShape& shape, const glm::mat4& model, bool closed);

  [[nodiscard]] const std::vector<glm::vec3>& positions() const { return positions_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
  [[nodiscard]] int instances() const { return instances_; }

 private:
  glm::vec3 direction_{0, -1, 0};
  std::vector<glm::vec3> positions_;    // world space, every instance's after the one before
  std::vector<std::uint32_t> indices_;  // into positions_, three a triangle
  int instances_ = 0;
};

}  // namespace gk::sdl
