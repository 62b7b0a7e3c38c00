// PrimitiveMesh: generators for the built-in shapes.
#include "engine/sdl/primitive_mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

namespace gk::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a vertex and returns its index.
std::uint32_t Push(PrimitiveMesh& m, const glm::vec3& p, const glm::vec3& n) {
  m.vertices.push_back({p, glm::normalize(n)});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void Triangle(PrimitiveMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad a-b-c-d (counter-clockwise seen from the side `normal` points to).
void Quad(PrimitiveMesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
          const glm::vec3& d, const glm::vec3& normal) {
  std::uint32_t ia = Push(m, a, normal), ib = Push(m, b, normal), ic = Push(m, c, normal),
                id = Push(m, d, normal);
  Triangle(m, ia, ib, ic);
  Triangle(m, ia, ic, id);
}

void MakeCube(PrimitiveMesh& m) {
  const float h = 0.5f;
  // Each face: normal, and two axes spanning it so that u x v = normal.
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    u = glm::cross(v, n);
    glm::vec3 c = n * h;
    Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
}

// A ring-by-ring surface of revolution around +y: profile points (radius, y) with normals.
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;  // normal = radial * normalRadial + up * normalUp
  float normalUp;
};

void Revolve(PrimitiveMesh& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const int ring = segments + 1;  // the seam is doubled so each ring closes on itself
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 radial(std::sin(a), 0, std::cos(a));
      glm::vec3 n = radial * p.normalRadial + glm::vec3(0, p.normalUp, 0);
      if (glm::length(n) < 1e-6f) n = {0, p.normalUp >= 0 ? 1.0f : -1.0f, 0};
      m.vertices.push_back({radial * p.radius + glm::vec3(0, p.y, 0), glm::normalize(n)});
    }
  }
  for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      auto i0 = base + static_cast<std::uint32_t>(r * ring + s);
      auto i1 = i0 + 1;
      auto j0 = i0 + static_cast<std::uint32_t>(ring);
      auto j1 = j0 + 1;
      // Profile runs from the bottom up, so (i0, i1, j1) faces outwards.
      if (profile[r].radius > 1e-6f) Triangle(m, i0, i1, j1);
      if (profile[r + 1].radius > 1e-6f) Triangle(m, i0, j1, j0);
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(PrimitiveMesh& m, float radius, float y, float facing, int segments) {
  glm::vec3 n(0, facing, 0);
  std::uint32_t centre = Push(m, {0, y, 0}, n);
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    std::uint32_t i = Push(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n);
    if (s == 0) continue;
    // Going round by increasing angle runs counter-clockwise seen from below.
    if (facing > 0) {
      Triangle(m, centre, i - 1, i);
    } else {
      Triangle(m, centre, i, i - 1);
    }
  }
}

void MakeSphere(PrimitiveMesh& m, int segments) {
  const int rings = std::max(2, segments / 2);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float phi = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Revolve(m, profile, segments);
}

void MakeCylinder(PrimitiveMesh& m, int segments) {
  Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
  Disc(m, 0.5f, 1, 1, segments);
  Disc(m, 0.5f, -1, -1, segments);
}

void MakeCone(PrimitiveMesh& m, int segments) {
  // Base radius 0.5 at y = -0.5, apex at y = 0.5: the side's normal leans up by atan(0.5).
  const float len = std::sqrt(1.0f + 0.25f);
  Revolve(m, {{0.5f, -0.5f, 1 / len, 0.5f / len}, {0.0f, 0.5f, 1 / len, 0.5f / len}}, segments);
  Disc(m, 0.5f, -0.5f, -1, segments);
}

void MakeCapsule(PrimitiveMesh& m, int segments) {
  // Rings on each end: a quarter of the segments. The coarse shapes drawn for small objects
  // (4 or 5 segments) end in a point: half the triangles, a pixel or two of shape at their size.
  const int cap = std::max(1, segments / 4);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= cap; ++r) {  // lower half sphere, centred at y = -0.5
    float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(cap);
    profile.push_back(
        {0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  for (int r = 0; r <= cap; ++r) {  // upper half sphere, centred at y = 0.5
    float phi = (kPi / 2) * static_cast<float>(r) / static_cast<float>(cap);
    profile.push_back(
        {0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
  Revolve(m, profile, segments);
}

void MakePlane(PrimitiveMesh& m) {
  // Subdivided so that per-vertex fog and lighting do not smear across one giant triangle.
  const int cells = 10;
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      Push(m, {-5.0f + static_cast<float>(x), 0, -5.0f + static_cast<float>(z)}, {0, 1, 0});
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      auto i = base + static_cast<std::uint32_t>(z * (cells + 1) + x);
      auto up = i + static_cast<std::uint32_t>(cells + 1);
      Triangle(m, i, up, up + 1);
      Triangle(m, i, up + 1, i + 1);
    }
  }
}

void MakeQuad(PrimitiveMesh& m) {
  Quad(m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
}

}  // namespace

PrimitiveMesh MakePrimitive(MeshKind kind, int segments) {
  segments = std::max(3, segments);
  PrimitiveMesh m;
  switch (kind) {
    case MeshKind::kCube:
      MakeCube(m);
      break;
    case MeshKind::kSphere:
      MakeSphere(m, segments);
      break;
    case MeshKind::kCylinder:
      MakeCylinder(m, segments);
      break;
    case MeshKind::kCone:
      MakeCone(m, segments);
      break;
    case MeshKind::kCapsule:
      MakeCapsule(m, segments);
      break;
    case MeshKind::kPlane:
      MakePlane(m);
      break;
    case MeshKind::kQuad:
      MakeQuad(m);
      break;
  }
  // The generators above think right-handed (outward cross products); the engine is
  // left-handed, so each triangle turns the other way round.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    std::swap(m.indices[i + 1], m.indices[i + 2]);
  if (!m.vertices.empty()) {
    m.boundsMin = m.boundsMax = m.vertices.front().position;
    for (const MeshVertex& v : m.vertices) {
      m.boundsMin = glm::min(m.boundsMin, v.position);
      m.boundsMax = glm::max(m.boundsMax, v.position);
    }
  }
  return m;
}

}  // namespace gk::sdl
