// The shadow map's caster stream: every caster in world space with only its faces turned to the
// light, which must leave what the light meets first where the whole shape puts it.
#include "engine/sdl/shadow_casters.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <optional>
#include <random>

namespace gk::sdl {
namespace {

// How far along a ray from `from` going `way` it first meets one of `indices`' triangles.
std::optional<float> FirstHit(const std::vector<glm::vec3>& positions,
                              const std::vector<std::uint32_t>& indices, const glm::vec3& from,
                              const glm::vec3& way) {
  std::optional<float> nearest;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const glm::vec3 a = positions[indices[i]], b = positions[indices[i + 1]],
                    c = positions[indices[i + 2]];
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(way, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f) continue;
    const glm::vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(way, q) / det;
    if (u < 0 || v < 0 || u + v > 1) continue;
    const float t = glm::dot(e2, q) / det;
    if (!nearest || t < *nearest) nearest = t;
  }
  return nearest;
}

TEST(ShadowCasters, TheLightMeetsTheSameSurfacesWithOnlyTheFacesTurnedToIt) {
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  struct Case {
    const char* what;
    MeshKind kind;
    glm::mat4 model;
    glm::vec3 light;  // the way it shines
    std::size_t keptTriangles;  // of the second instance; 0: not checked, kAll: all of them
  };
  const glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1), {3, 1, -2}), 0.7f,
                                       glm::normalize(glm::vec3(1, 2, 0.5f)));
  const glm::vec3 down(0, -1, 0), slanted = glm::normalize(glm::vec3(-0.4f, -1, 0.3f));
  const Case cases[] = {
      {"cube, light from above", MeshKind::kCube, glm::mat4(1), down, 2},
      {"mirrored cube, from above", MeshKind::kCube, glm::scale(glm::mat4(1), {-2, 1, 1}), down,
       2},
      {"cube turned, slanted light", MeshKind::kCube, glm::scale(turned, {1, 3, 0.5f}), slanted,
       0},
      {"sphere mirrored in two axes and one", MeshKind::kSphere,
       glm::scale(turned, {-1, 1, -1}) * glm::scale(glm::mat4(1), {1, -1, 1}), slanted, 0},
      {"capsule", MeshKind::kCapsule, turned, down, 0},
      {"cone upside down", MeshKind::kCone, glm::scale(glm::mat4(1), {1, -2, 1}), slanted, 0},
      {"plane seen from below keeps its faces", MeshKind::kPlane, glm::mat4(1), {0, 1, 0}, kAll},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrimitiveMesh mesh = MakePrimitive(c.kind, 8);
    const bool closed = c.kind != MeshKind::kPlane && c.kind != MeshKind::kQuad;
    ShadowCasters casters;
    casters.Clear(c.light);
    casters.Add(CasterShape::From(mesh), glm::translate(glm::mat4(1), {50, 0, 0}), closed);
    casters.Add(CasterShape::From(mesh), c.model, closed);  // the second lands after the first
    EXPECT_EQ(casters.instances(), 2);
    // The whole mesh in world space, every face.
    std::vector<glm::vec3> world;
    for (const MeshVertex& v : mesh.vertices) world.push_back(glm::vec3(c.model * glm::vec4(v.position, 1)));
    const glm::vec3 centre = glm::vec3(c.model * glm::vec4(0, 0, 0, 1));
    const glm::vec3 side = glm::normalize(glm::cross(c.light, glm::vec3(0.3f, 0.1f, 1)));
    const glm::vec3 up = glm::cross(side, c.light);
    int hits = 0;
    for (int r = 0; r < 1000; ++r) {
      const glm::vec3 from = centre - c.light * 20.0f + side * unit(random) * 1.6f +
                             up * unit(random) * 1.6f;
      const std::optional<float> all = FirstHit(world, mesh.indices, from, c.light);
      const std::optional<float> kept = FirstHit(casters.positions(), casters.indices(), from, c.light);
      ASSERT_EQ(all.has_value(), kept.has_value()) << "ray " << r;
      if (!all) continue;
      ++hits;
      EXPECT_NEAR(*all, *kept, 1e-4f) << "ray " << r;
    }
    EXPECT_GT(hits, 40);
    // The first instance, the plain one far aside, keeps as many as the second would plain.
    const std::size_t second = c.keptTriangles == kAll ? mesh.indices.size() / 3 : c.keptTriangles;
    if (second > 0) {
      EXPECT_EQ(casters.indices().size(), 2 * second * 3);
    }
  }
}

TEST(ShadowCasters, AShapesCornersAreSharedByItsFaces) {
  const CasterShape cube = CasterShape::From(MakePrimitive(MeshKind::kCube));
  EXPECT_EQ(cube.positions.size(), 8u);
  EXPECT_EQ(cube.indices.size(), 36u);
  // A sphere's poles: one corner each, and no triangle left without area.
  const CasterShape sphere = CasterShape::From(MakePrimitive(MeshKind::kSphere, 8));
  for (std::size_t i = 0; i + 2 < sphere.indices.size(); i += 3) {
    const glm::vec3 a = sphere.positions[sphere.indices[i]], b = sphere.positions[sphere.indices[i + 1]],
                    c = sphere.positions[sphere.indices[i + 2]];
    EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-6f) << "triangle " << i / 3;
  }
}

}  // namespace
}  // namespace gk::sdl
