// RenderFrame: everything the drawing layer needs for one picture of a scene, gathered by
// FrameGatherer: the main camera, the light, mesh batches, particles and the debug overlay.
// Plain data: the drawing layer reads it and never reaches back into components.
//
// Mesh batches: one per (shape, shared material, unlit, translucency, shadow flags): a single
// instanced draw call each, however many objects it holds. Batches stay in the list from frame
// to frame (so a steady frame does not allocate); skip the ones with no instances.
#pragma once

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/debug_draw.h"
#include "engine/render/mesh_kind.h"

namespace gk {

class Material;

struct CameraView {
  bool valid = false;           // false when the scene has no enabled camera
  glm::mat4 view{1};            // world -> view (see Camera)
  glm::mat4 projection{1};      // view -> GL clip space
  glm::mat4 viewProjection{1};  // projection * view
  glm::vec3 position{0};        // world
  glm::vec3 forward{0, 0, 1};   // world, unit length
  glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1};
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  int width = 1280;  // pixels the matrices were made for
  int height = 720;
};

struct LightView {
  glm::vec3 direction{0, -1, 0};  // the way the light travels, unit length
  glm::vec3 color{1};             // colour times intensity
  bool shadows = true;
};

// One object of a batch. 96 bytes: model at offset 0 (four vec4 columns), color at 64,
// emission at 80 (w unused).
struct MeshInstance {
  glm::mat4 model{1};     // object -> world
  glm::vec4 color{1};     // the renderer's material colour, alpha included
  glm::vec4 emission{0};  // xyz added after lighting
};

struct MeshBatch {
  MeshKind mesh = MeshKind::kCube;
  const Material* material = nullptr;  // the shared material: its identity groups the batch
  bool unlit = false;                  // colour as is, no lighting
  bool translucent = false;            // alpha below 1: blend, after the opaque batches
  bool castShadows = true;
  bool receiveShadows = true;
  std::vector<MeshInstance> instances;  // this frame's objects; may be empty
};

// One particle as a camera-facing square. 32 bytes: position at 0, size at 12, color at 16.
struct ParticleInstance {
  glm::vec3 position{0};  // world
  float size = 1;         // world units across
  glm::vec4 color{1};
};
static_assert(sizeof(ParticleInstance) == 32, "ParticleInstance is uploaded as is");

struct RenderFrame {
  CameraView camera;
  bool hasLight = false;  // false: ambient light only
  LightView light;
  glm::vec3 ambient{0.42f, 0.45f, 0.52f};  // ambient colour times intensity
  std::vector<MeshBatch> batches;
  std::vector<ParticleInstance> particles;
  // The debug overlay; empty while it is off.
  std::vector<DebugLine> debugLines;
  std::vector<DebugTriangle> debugTriangles;
  std::vector<DebugCube> debugCubes;

  // Instances over every batch.
  [[nodiscard]] std::size_t instanceCount() const {
    std::size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.size();
    return n;
  }
  // Batches that hold at least one instance: the draw calls of the scene's meshes.
  [[nodiscard]] std::size_t drawnBatchCount() const {
    std::size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.empty() ? 0 : 1;
    return n;
  }
};

}  // namespace gk
