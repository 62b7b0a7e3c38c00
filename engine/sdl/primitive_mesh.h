// PrimitiveMesh: the built-in shapes every scene draws with (MeshKind: cube, sphere,
// cylinder, cone, capsule, plane, quad) as triangle lists with normals, in the sizes
// mesh_kind.h gives, made on the CPU so they can be checked without a GPU.
//
// Winding: the engine's axes are left-handed (+x right, +y up, +z forward) and the camera does
// not mirror them, so a triangle seen from outside runs counter-clockwise on screen, GL's
// default front face. In numbers that means cross(b - a, c - a) points into the shape.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/mesh_kind.h"

namespace gk::sdl {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit length, pointing out of the shape
};

struct PrimitiveMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, wound as said above
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
};

// Builds one shape. Curved shapes use `segments` around their axis (at least 3).
[[nodiscard]] PrimitiveMesh MakePrimitive(MeshKind kind, int segments = 24);

}  // namespace gk::sdl
