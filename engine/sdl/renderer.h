// Renderer: draws a gathered RenderFrame with OpenGL 3.3: a shadow map from the directional
// light (when the settings allow), lit instanced meshes (a draw call per batch and mesh detail,
// however many instances it holds), translucent batches, camera-facing particles and the debug overlay's
// lines, filled triangles and cubes. It draws into whatever framebuffer is bound and restores
// every GL state it touches.
#pragma once

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_frame.h"
#include "engine/sdl/gl_handle.h"
#include "engine/sdl/primitive_mesh.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/shader_program.h"
#include "engine/sdl/shadow_casters.h"

namespace gk::sdl {

struct RenderStats {
  int drawCalls = 0;            // every glDraw* of the last frame, all passes
  int instances = 0;            // mesh instances drawn in the main pass
  int shadowCasters = 0;        // instances drawn into the shadow map
  int coarseBatches = 0;        // batches drawn with the low-detail meshes on screen
  int fineBatches = 0;          // batches drawn with the high-detail meshes on screen
  int vertexLitInstances = 0;   // drawn lit at their vertices (see Renderer::Arrange)
  int culled = 0;               // instances wholly outside the view: in the shadow map only
  int shadowTaps = 0;           // of the shadow edge filter (0 without shadows)
  float shadowTexelPixels = 0;  // screen pixels a shadow map texel spans in mid-field
  int shadowMapSize = 0;        // texels a side of the map as sized for the view
  int shadowTriangles = 0;      // drawn into the shadow map (those turned to the light)
};

class Renderer;
struct GpuInstance;  // an instance as uploaded (renderer.cpp)

// True for the names GL_RENDERER gives a rasteriser that runs on the CPU (Mesa's llvmpipe and
// softpipe and swrast, SwiftShader): there every pixel and vertex is paid for by the processor.
[[nodiscard]] bool IsSoftwareRasteriser(std::string_view glRenderer);
// On such a rasteriser a run whose level nobody chose starts at one of the menu's steps, by a
// measured draw of the first scene: "High" when a frame at High takes at most
// kSoftwareProbeBudget seconds, else "Very Low" (full-resolution shading and multisampled
// shadows cost there what a GPU never notices).
inline constexpr int kSoftwareHighLevel = 3;
inline constexpr int kSoftwareLowLevel = 0;
inline constexpr double kSoftwareProbeBudget = 0.012;  // leaves room for the interface at 60 Hz
[[nodiscard]] constexpr int SoftwareStartLevel(double secondsPerFrameAtHigh) {
  return secondsPerFrameAtHigh <= kSoftwareProbeBudget ? kSoftwareHighLevel : kSoftwareLowLevel;
}

struct RendererBuild {
  std::unique_ptr<Renderer> renderer;
  std::string error;  // empty on success
};

class Renderer {
 public:
  // REQUIRES: a current GL 3.3 core context. Compiles shaders and uploads the primitive meshes.
  [[nodiscard]] static RendererBuild Create();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  // Takes a quality level's settings; the shadow map is rebuilt at once when its size changes.
  void Apply(const RenderSettings& settings);
  // Draws the frame into the bound framebuffer, whose size is `viewport`. A frame without a
  // camera only clears to `fallbackClear`.
  void Draw(const RenderFrame& frame, glm::ivec2 viewport,
            const glm::vec4& fallbackClear = {0.08f, 0.09f, 0.11f, 1});

  [[nodiscard]] const RenderStats& stats() const { return stats_; }
  // GL_RENDERER of the context the renderer was built in.
  [[nodiscard]] const std::string& glRenderer() const { return glRenderer_; }
  // The light's view-projection of the last frame (identity without shadows).
  [[nodiscard]] const glm::mat4& lightViewProjection() const { return lightViewProjection_; }

 private:
  Renderer() = default;
  // The meshes of a curved shape, in the order a batch's instances are drawn: the fine ones
  // (seen large), the level's own, the coarse ones (seen small); then those lit at their
  // vertices (cubes without shadows, and parts seen a few pixels across), with the coarse
  // meshes.
  enum class Detail : std::uint8_t { kFine, kNormal, kCoarse, kVertexLit };
  static constexpr std::size_t kDetailCount = 4;
  using DetailCounts = std::array<std::size_t, kDetailCount>;
  struct GpuMesh {
    GlVertexArray vertexArray;  // mesh attributes plus instance attributes
    GlBuffer vertices;          // MeshVertex array
    GlBuffer indices;           // uint32 triangle list
    GLsizei indexCount = 0;
    glm::vec3 boundsMin{0};  // object-space bounds, for fitting the shadow map
    glm::vec3 boundsMax{0};
  };

  std::string Build();
  static void UploadMesh(const PrimitiveMesh& cpu, GpuMesh& gpu);
  // Makes every shape's full and coarse meshes with that many segments around (level of
  // detail by quality level), and with fewer than the most, the fine ones.
  void UploadShapes(int segments);
  // Puts every batch's instances, arranged, into the instance buffer.
  void UploadInstances(const RenderFrame& frame, glm::ivec2 viewport);
  // The sides of the view volume as planes (xyz inward normal, w offset) from its matrix.
  [[nodiscard]] static std::array<glm::vec4, 6> ViewPlanes(const glm::mat4& viewProjection);
  // Writes the batch's instances to `out` in upload order: those in the view first, by the
  // mesh their size on screen takes (`pixelsPerUnit` at unit depth), opaque ones nearest
  // first within each. `visible` receives how many are in the view, `detail` how many of
  // those take each mesh, `winding` 1 when every instance keeps the mesh's winding, -1 when
  // every one mirrors it, 0 for a mix. `vertexLit`: whether cubes and small parts may be lit
  // at the vertices (the settings' vertexLighting).
  void Arrange(const MeshBatch& b, const std::array<glm::vec4, 6>& planes, const CameraView& camera,
               float pixelsPerUnit, bool vertexLit, GpuInstance* out, std::size_t& visible,
               int& winding, DetailCounts& detail);
  // Culls the back faces of a closed shape whose instances all wind alike, else draws both
  // sides (planes and quads are seen from either). `viewMirrors`: the pass's view-projection
  // turns screen windings round against the camera's.
  void SetFaceCulling(const MeshBatch& b, std::size_t i, bool viewMirrors) const;
  void BindInstances(const GpuMesh& mesh, std::size_t firstInstance);
  // A shape's mesh of that detail (the level's own where it has no finer one).
  [[nodiscard]] const GpuMesh& MeshOf(MeshKind kind, Detail detail) const;
  // False when there is no shadow map to draw into (then the frame goes without shadows).
  bool ShadowPass(const RenderFrame& frame, glm::ivec2 viewport);
  // (Re)makes the shadow map with `size` texels a side; 0 for none. Without depth textures
  // the size falls back to 0.
  void AllocateShadowMap(int size);
  // Draws the opaque or the translucent batches with `lit`, the program Draw chose for the frame
  // and set the frame's uniforms on (and the one lit at the vertices); `shadows`: the shadow map
  // was drawn this frame.
  void MeshPass(const RenderFrame& frame, const ShaderProgram& lit, bool shadows,
                bool translucent);
  // The lit program for this frame: without shadows, or with the edge filter FitLight chose.
  [[nodiscard]] const ShaderProgram& LitProgram(bool shadows) const;
  // The program lit at the vertices, with or without the shadow map.
  [[nodiscard]] const ShaderProgram& VertexLitProgram(bool shadows) const;
  void ParticlePass(const RenderFrame& frame);
  void DebugPass(const RenderFrame& frame);
  // Fits the shadow map to the field in view (see ShadowFit) and picks its edge filter.
  void FitLight(const RenderFrame& frame, glm::ivec2 viewport);

  std::array<GpuMesh, kMeshKindCount> meshes_;  // one per built-in shape
  std::array<GpuMesh, kMeshKindCount> coarse_;  // fewer segments, for shapes seen small
  std::array<GpuMesh, kMeshKindCount> fine_;    // full segments, for shapes seen large when
                                                // the level's are fewer (else not made)
  std::array<CasterShape, kMeshKindCount> casterShapes_;        // meshes_ as the shadow map
  std::array<CasterShape, kMeshKindCount> coarseCasterShapes_;  // and coarse_ see them
  std::array<CasterShape, kMeshKindCount> fewestCasterShapes_;  // for the smallest casters
  ShadowCasters casters_;                                       // this frame's
  GlVertexArray casterArray_;                                   // their positions and triangles
  GlBuffer casterPositions_;
  GlBuffer casterIndices_;
  std::vector<DetailCounts> batchDetail_;  // of each batch, its drawn instances by mesh
  ShaderProgram litProgram_;               // lit, shadowed, instanced meshes
  ShaderProgram oneTapProgram_;            // the same, one shadow map tap a pixel
  ShaderProgram unshadowedProgram_;        // the same without the shadow map's inputs
  ShaderProgram vertexLitProgram_;         // the same lit at the vertices, without shadows
  ShaderProgram vertexLitShadowedProgram_; // and with the shadow map's taps at every pixel
  ShaderProgram vertexLitOneTapProgram_;   // the same, one tap
  ShaderProgram depthProgram_;             // shadow map pass
  ShaderProgram particleProgram_;          // camera-facing soft quads
  ShaderProgram debugProgram_;             // coloured lines and triangles
  GlBuffer instanceBuffer_;                // every batch's instances, batch after batch
  std::size_t instanceCapacity_ = 0;       // instances the buffer holds
  std::vector<std::size_t> batchOffsets_;  // first instance of each batch in the buffer
  std::vector<std::size_t> batchVisible_;  // of each batch, the instances in the view
  std::vector<int> batchWinding_;          // of each batch, as Arrange gives it
  std::vector<GpuInstance> staging_;       // this frame's instances, batch after batch
  GlVertexArray particleArray_;            // quad corners plus particle attributes
  GlBuffer particleCorners_;               // four corners of the unit quad
  GlBuffer particleBuffer_;                // this frame's particles
  GlVertexArray debugArray_;               // position + colour vertices
  GlBuffer debugBuffer_;                   // this frame's overlay vertices
  std::vector<float> debugScratch_;        // reused between frames: no steady allocation
  GlFramebuffer shadowFramebuffer_;        // depth-only target
  GlTexture shadowTexture_;                // depth texture with comparison
  int shadowSize_ = 0;                     // texels a side; 0 without shadows
  int shadowLimit_ = 0;                    // the quality level's size: the most shadowSize_ is
  bool shadowSizedForView_ = false;        // a frame has sized the map since the last Apply
  glm::mat4 lightViewProjection_{1};       // world -> shadow map clip space
  float shadowTexelsPerUnit_ = 0;          // shadow map texels per world unit, last frame
  int shadowTaps_ = 4;                     // of the shadow edge filter, last frame
  float shadowDepthPerUnit_ = 0;           // shadow map depth per world unit, last frame
  RenderSettings settings_;                // as last applied
  int segments_ = 0;                       // of meshes_ (0 before Build)
  RenderStats stats_;                      // of the last frame
  std::string glRenderer_;                 // the context's GL_RENDERER
  bool softwareRasteriser_ = false;        // glRenderer_ names one
  // An instance's place in its batch's upload order.
  struct SortKey {
    std::uint8_t group;   // its Detail, or kDetailCount outside the view
    float depth;          // along the view; 0 for translucent batches
    std::uint32_t index;  // in the batch
    bool operator<(const SortKey& o) const {
      if (group != o.group) return group < o.group;
      if (depth != o.depth) return depth < o.depth;
      return index < o.index;
    }
  };
  std::vector<SortKey> sortKeys_;  // the batch being arranged
};

}  // namespace gk::sdl
