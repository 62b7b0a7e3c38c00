// The built-in shapes: the sizes mesh_kind.h promises, closed surfaces of the right volume,
// and every triangle wound and lit the way the renderer expects (front faces counter-clockwise
// on screen in the engine's left-handed axes, normals pointing out).
#include "engine/sdl/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

namespace gk::sdl {
namespace {

constexpr float kPi = 3.14159265f;

struct ShapeCase {
  MeshKind kind;
  glm::vec3 boundsMin;
  glm::vec3 boundsMax;
  float volume;  // 0 for open shapes (plane, quad)
};

const ShapeCase kShapes[] = {
    {MeshKind::kCube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f},
    {MeshKind::kSphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPi / 6},
    {MeshKind::kCylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f * 2},
    {MeshKind::kCone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPi * 0.25f / 3},
    {MeshKind::kCapsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f + kPi / 6},
    {MeshKind::kPlane, {-5, 0, -5}, {5, 0, 5}, 0},
    {MeshKind::kQuad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 0},
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what,
                MeshKind kind) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what << " of " << MeshKindName(kind);
  EXPECT_NEAR(a.y, b.y, tolerance) << what << " of " << MeshKindName(kind);
  EXPECT_NEAR(a.z, b.z, tolerance) << what << " of " << MeshKindName(kind);
}

TEST(PrimitiveMesh, EveryShapeHasItsSizeVolumeWindingAndNormals) {
  for (int segments : {4, 8, 24}) {  // 4: the coarse shapes drawn for small objects
    for (const ShapeCase& c : kShapes) {
      const PrimitiveMesh m = MakePrimitive(c.kind, segments);
      ASSERT_FALSE(m.indices.empty()) << MeshKindName(c.kind);
      ASSERT_EQ(m.indices.size() % 3, 0u);
      // Round shapes reach their full width at the segment vertices (on the axes).
      ExpectNear(m.boundsMin, c.boundsMin, 1e-4f, "bounds min", c.kind);
      ExpectNear(m.boundsMax, c.boundsMax, 1e-4f, "bounds max", c.kind);

      double volume = 0;
      for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& v = m.vertices[m.indices[i + 2]];
        // Left-handed front face: the right-handed cross product points inwards.
        const glm::vec3 outward = glm::cross(v.position - a.position, b.position - a.position);
        volume += glm::dot(a.position, glm::cross(v.position, b.position)) / 6.0;
        if (glm::length(outward) < 1e-7f) continue;  // the poles' slivers
        const glm::vec3 normal = a.normal + b.normal + v.normal;
        EXPECT_GT(glm::dot(outward, normal), 0)
            << MeshKindName(c.kind) << " triangle " << i / 3 << " is wound against its normals";
      }
      for (const MeshVertex& v : m.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << MeshKindName(c.kind);
      }
      if (c.volume > 0) {
        // An n-gon holds n sin(2 pi / n) / (2 pi) of its circle: prisms and pyramids exactly
        // that; shapes rounded along their axis too (their rings cut further corners) lose more.
        const double polygon = segments * std::sin(2 * kPi / segments) / (2 * kPi);
        const bool roundAlongAxis = c.kind == MeshKind::kSphere || c.kind == MeshKind::kCapsule;
        if (c.kind == MeshKind::kCube) {
          EXPECT_NEAR(volume, 1.0, 1e-5);
        } else if (!roundAlongAxis) {
          EXPECT_NEAR(volume, c.volume * polygon, c.volume * 1e-3)
              << MeshKindName(c.kind) << " at " << segments;
        } else {
          EXPECT_LT(volume, c.volume * polygon) << MeshKindName(c.kind) << " at " << segments;
          // At 4 segments a sphere is an octahedron (0.32 of its volume).
          const double least = segments == 4 ? 0.3 : segments == 8 ? 0.75 : 0.96;
          EXPECT_GT(volume, c.volume * least) << MeshKindName(c.kind) << " at " << segments;
        }
      }
    }
  }
}

TEST(PrimitiveMesh, FlatShapesFaceTheWayTheirSizesSay) {
  struct Case {
    MeshKind kind;
    glm::vec3 facing;
  };
  for (const Case& c : {Case{MeshKind::kPlane, {0, 1, 0}}, Case{MeshKind::kQuad, {0, 0, -1}}}) {
    const PrimitiveMesh m = MakePrimitive(c.kind);
    for (const MeshVertex& v : m.vertices) ExpectNear(v.normal, c.facing, 1e-6f, "normal", c.kind);
  }
}

}  // namespace
}  // namespace gk::sdl
