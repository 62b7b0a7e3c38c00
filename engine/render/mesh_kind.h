// MeshKind: the built-in shapes a MeshRenderer draws. The drawing layer builds one mesh per
// kind in these sizes (object space, before the renderer's transform):
//   cube      1 x 1 x 1, centred on the origin
//   sphere    diameter 1, centred
//   cylinder  diameter 1, height 2 (y from -1 to 1)
//   cone      base diameter 1 at y = -0.5, apex at y = 0.5
//   capsule   diameter 1, height 2 (y from -1 to 1)
//   plane     10 x 10 in x and z, facing up (+y)
//   quad      1 x 1 in x and y, facing -z (towards a camera looking down +z)
// Scene files write the kind as its number (cube 0 ... quad 6).
#pragma once

namespace gk {

enum class MeshKind { kCube = 0, kSphere, kCylinder, kCone, kCapsule, kPlane, kQuad };
// How many kinds a file may name (0 .. count - 1): follows the last one.
[[nodiscard]] constexpr int EnumCount(MeshKind) { return static_cast<int>(MeshKind::kQuad) + 1; }
inline constexpr int kMeshKindCount = 7;

// "Cube", "Sphere", ...: for messages and the inspector.
[[nodiscard]] constexpr const char* MeshKindName(MeshKind kind) {
  constexpr const char* kNames[kMeshKindCount] = {"Cube",    "Sphere", "Cylinder", "Cone",
                                                  "Capsule", "Plane",  "Quad"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < kMeshKindCount ? kNames[i] : "Unknown";
}

}  // namespace gk
