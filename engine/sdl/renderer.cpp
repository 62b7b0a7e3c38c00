// Renderer: shaders, mesh upload and the frame's passes.
#include "engine/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/sdl/gl_state_guard.h"
#include "engine/sdl/shadow_fit.h"

namespace gk::sdl {
namespace {

// Around the axis of curved shapes: round enough at HUD scale, and vertex work is what a
// software rasteriser pays most for with many small enemies on screen.
constexpr int kSegments = 18;
// Shapes whose every instance spans fewer pixels than this are drawn with the coarse mesh:
// 8 segments for 18, and in proportion (at least 4) for the low quality levels' fewer.
constexpr float kCoarseBelowPixels = 40;
// A curved caster fewer shadow-map texels across than this throws its shadow from four
// segments: a blot that size keeps its outline through the map's filtering.
constexpr float kFewestBelowTexels = 8;
constexpr int kFewestSegments = 4;
int CoarseSegments(int segments) { return std::max(4, (segments * 4 + 8) / 9); }
// A cube's faces are lit at their corners: a flat face under a directional light takes the
// same light at every point (the haze apart, which changes little across a face). Any shape
// is when its bounding sphere spans fewer pixels than this: there the light would change
// across a face, but over a handful of pixels. Shadows falling on them are still looked up at
// every pixel.
constexpr float kVertexLitBelowPixels = 24;
// With fewer segments than kSegments, a shape seen so large that its flat sides stray this
// many pixels from its round outline is drawn with kSegments.
constexpr float kFacetPixels = 8;
constexpr float kPi = 3.14159265358979f;

// Triangles of one batch after which a software rasteriser is sent what it has so far.
constexpr std::size_t kFlushAfterTriangles = 16384;

// Attribute slots shared by the mesh programs.
constexpr GLuint kPosition = 0, kNormal = 1, kModelRows = 2 /* 2..4 */, kColor = 5, kEmission = 6;

// Colours are written as they should look on screen; light is added in linear space. A cubic
// fit of the sRGB curve.
glm::vec3 ToLinear(glm::vec3 c) {
  c = glm::max(c, glm::vec3(0));
  return c * (c * (c * 0.305306f + 0.682171f) + 0.012523f);
}

// The longest of a model matrix's three axes: how much it scales a shape at most.
float LargestScale(const glm::mat4& model) {
  return std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                   glm::length(glm::vec3(model[2]))});
}

const char* const kGlslVersion = "#version 330 core\n";

// The lit mesh program, built with SHADOWS 1 and 0, and with shadows with SHADOW_TAPS 4 and 1
// (a choice made at build time: a software rasteriser runs both sides of a branch).
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModelRow0;
layout(location = 3) in vec4 aModelRow1;
layout(location = 4) in vec4 aModelRow2;
layout(location = 5) in vec4 aColor;     // linear
layout(location = 6) in vec4 aEmission;  // linear
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world -> shadow map texture coordinates and depth
out vec3 vWorld;
out vec3 vNormal;
// The same on every vertex of an instance: a software rasteriser need not interpolate them.
out vec4 vColor;
out vec3 vEmission;
#if SHADOWS
out vec4 vLight;
#endif
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(aModelRow0, p), dot(aModelRow1, p), dot(aModelRow2, p), 1.0);
  // For a rotation-and-scale matrix the normal matrix is M * S^-2: divide by squared axis
  // lengths (the columns' lengths, summed down the rows).
  vec3 scale2 = aModelRow0.xyz * aModelRow0.xyz + aModelRow1.xyz * aModelRow1.xyz +
                aModelRow2.xyz * aModelRow2.xyz;
  vec3 n = aNormal / max(scale2, vec3(1e-8));
  vNormal = vec3(dot(aModelRow0.xyz, n), dot(aModelRow1.xyz, n), dot(aModelRow2.xyz, n));
  vWorld = world.xyz;
  vColor = aColor;
  vEmission = aEmission.rgb;
#if SHADOWS
  vLight = uShadowMatrix * world;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
#if SHADOWS
in vec4 vLight;
#endif
uniform int uUnlit;
uniform int uTwoSided;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uToViewer;
uniform int uShadows;
uniform float uShadowTexel;
uniform float uShadowDepthPerUnit;  // of the map's depth range
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
out vec4 fragColor;
float Shadow(vec3 n) {
#if SHADOWS
  if (uShadows == 0) return 1.0;
  // The light's view is orthographic (w stays 1), and the map's border reads as lit: beyond
  // its far plane nothing is shaded either.
  vec3 p = vec3(vLight.xy, min(vLight.z, 1.0));
  float bias = max(0.25 * (1.0 - dot(n, uToLight)), 0.08) * uShadowDepthPerUnit;
#if SHADOW_TAPS == 1
  // A texel no larger than a pixel or two: the comparison's own 2 x 2 blend is soft enough.
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
  // Four taps half a texel off centre: with linear filtering each one already compares a
  // 2 x 2 block, so the edge is softened over 3 x 3 texels for the price of four lookups.
  float lit = 0.0;
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
  return lit * 0.25;
#endif
#else
  return 1.0;
#endif
}
void main() {
  if (uUnlit == 1) {
    fragColor = vec4(pow(vColor.rgb + vEmission, vec3(1.0 / 2.2)), vColor.a);
    return;
  }
  vec3 n = normalize(vNormal);
  // Planes and quads are lit on whichever side is seen. A closed shape shows only its outside,
  // however its matrix winds it.
  if (uTwoSided == 1 && !gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  float shadow = diffuse > 0.0 ? Shadow(n) : 1.0;
  // Hemisphere ambient: surfaces facing the sky get more fill than those facing the ground.
  vec3 ambient = uAmbient * mix(0.55, 1.0, n.y * 0.5 + 0.5);
  vec3 h = normalize(uToLight + uToViewer);
  float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.18 * shadow * step(0.0, diffuse);
  vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular + vEmission;
  // A light distance haze keeps far ground from looking like a flat cut-out.
  float d = distance(uCameraPosition, vWorld);
  float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 0.35);
  lit = mix(lit, uFogColor, fog);
  fragColor = vec4(pow(lit, vec3(1.0 / 2.2)), vColor.a);
}
)";

// The mesh program lit at the vertices (for the instances the rule at kVertexLitBelowPixels
// picks), so each pixel of the many small triangles of a crowd costs the rasteriser one
// interpolated colour. The light is the lit program's. Built with SHADOWS 1 it also gives each
// pixel the colour it has where the light is blocked and its place in the shadow map, and the
// pixel takes the one or the other by the map: a flat face or a small part is lit at its
// corners and still shows the edges of the shadows falling on it.
const char* const kVertexLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModelRow0;
layout(location = 3) in vec4 aModelRow1;
layout(location = 4) in vec4 aModelRow2;
layout(location = 5) in vec4 aColor;     // linear
layout(location = 6) in vec4 aEmission;  // linear
uniform mat4 uViewProjection;
uniform int uUnlit;
uniform int uTwoSided;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uToViewer;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform vec4 uEye;  // the camera's position and 1, or for an orthographic one, its back and 0
#if SHADOWS
uniform mat4 uShadowMatrix;  // world -> shadow map texture coordinates and depth
uniform int uShadows;
uniform float uShadowDepthPerUnit;  // of the map's depth range
out vec4 vShaded;  // as shown where the light is blocked
out vec3 vLight;   // in the shadow map, the depth biased
#endif
out vec4 vColor;  // as shown
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(aModelRow0, p), dot(aModelRow1, p), dot(aModelRow2, p), 1.0);
  gl_Position = uViewProjection * world;
  if (uUnlit == 1) {
    vColor = vec4(pow(aColor.rgb + aEmission.rgb, vec3(1.0 / 2.2)), aColor.a);
#if SHADOWS
    vShaded = vColor;
    vLight = vec3(0.0);
#endif
    return;
  }
  vec3 scale2 = aModelRow0.xyz * aModelRow0.xyz + aModelRow1.xyz * aModelRow1.xyz +
                aModelRow2.xyz * aModelRow2.xyz;
  vec3 m = aNormal / max(scale2, vec3(1e-8));
  vec3 n = normalize(vec3(dot(aModelRow0.xyz, m), dot(aModelRow1.xyz, m), dot(aModelRow2.xyz, m)));
  // A flat face is seen from behind when the camera is behind its every point.
  if (uTwoSided == 1 && dot(n, uEye.xyz - world.xyz * uEye.w) < 0.0) n = -n;
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = uAmbient * mix(0.55, 1.0, n.y * 0.5 + 0.5);
  vec3 h = normalize(uToLight + uToViewer);
  // The 40th power by squaring: a vertex program's pow is a logarithm and an exponential.
  float s = max(dot(n, h), 0.0);
  float s2 = s * s, s8 = s2 * s2 * s2 * s2, s32 = s8 * s8 * s8 * s8;
  float specular = s32 * s8 * 0.18;
  vec3 lit = aColor.rgb * (ambient + uLightColor * diffuse) + uLightColor * specular + aEmission.rgb;
  float d = distance(uCameraPosition, world.xyz);
  float fog = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 0.35);
  lit = mix(lit, uFogColor, fog);
  vColor = vec4(pow(lit, vec3(1.0 / 2.2)), aColor.a);
#if SHADOWS
  // The lit program's shadow: the direct light and its highlight go (a face turned away from
  // the light keeps its highlight, as there).
  vec3 shaded = aColor.rgb * ambient + aEmission.rgb +
                uLightColor * specular * (1.0 - step(1e-6, diffuse));
  shaded = mix(shaded, uFogColor, fog);
  vShaded = uShadows == 1 && diffuse > 0.0 ? vec4(pow(shaded, vec3(1.0 / 2.2)), aColor.a) : vColor;
  vec4 l = uShadowMatrix * world;  // the light's view is orthographic: w stays 1
  float bias = max(0.25 * (1.0 - dot(n, uToLight)), 0.08) * uShadowDepthPerUnit;
  vLight = vec3(l.xy, min(l.z, 1.0) - bias);
#endif
}
)";

// The colour as the vertices give it, or with SHADOWS 1, between the shaded one and it by the
// shadow map (the lit program's taps; the two colours are already in display gamma, so a
// shadow's soft edge blends a little differently, over a pixel or two).
const char* const kVertexLitFragment = R"(
in vec4 vColor;
#if SHADOWS
in vec4 vShaded;
in vec3 vLight;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
void main() {
#if SHADOWS
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, vLight);
#else
  float lit = 0.25 * (texture(uShadowMap, vLight + vec3(-0.5, -0.5, 0.0) * uShadowTexel) +
                      texture(uShadowMap, vLight + vec3(0.5, -0.5, 0.0) * uShadowTexel) +
                      texture(uShadowMap, vLight + vec3(-0.5, 0.5, 0.0) * uShadowTexel) +
                      texture(uShadowMap, vLight + vec3(0.5, 0.5, 0.0) * uShadowTexel));
#endif
  fragColor = mix(vShaded, vColor, lit);
#else
  fragColor = vColor;
#endif
}
)";

// The casters come already in world space (ShadowCasters).
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 p = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCentreSize.w;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

const char* const kDebugVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kDebugFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Grows a dynamic buffer to hold `bytes`, orphaning the old storage so the driver need not
// wait for the previous frame's draws to finish reading it.
void Upload(GLenum target, GLuint buffer, const void* data, std::size_t bytes) {
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// An instance as the mesh programs read it: the top three rows of the model matrix (the last
// is always 0 0 0 1) and the colours already in linear light. A software rasteriser runs the
// vertex program for every vertex of every instance on one thread, so whatever is the same for
// the whole instance is worked out once, here.
struct GpuInstance {
  glm::vec4 modelRows[3];
  glm::vec4 color;     // linear rgb, alpha
  glm::vec4 emission;  // linear rgb; w unused
};
static_assert(sizeof(GpuInstance) == 80, "GpuInstance is uploaded as is");

namespace {

GpuInstance ToGpu(const MeshInstance& m) {
  const glm::mat4 rows = glm::transpose(m.model);
  return {{rows[0], rows[1], rows[2]},
          glm::vec4(ToLinear(glm::vec3(m.color)), m.color.a),
          glm::vec4(ToLinear(glm::vec3(m.emission)), 0)};
}

}  // namespace

void Renderer::UploadMesh(const PrimitiveMesh& cpu, GpuMesh& gpu) {
  gpu.vertexArray = GlVertexArray::Generate();
  gpu.vertices = GlBuffer::Generate();
  gpu.indices = GlBuffer::Generate();
  gpu.indexCount = static_cast<GLsizei>(cpu.indices.size());
  gpu.boundsMin = cpu.boundsMin;
  gpu.boundsMax = cpu.boundsMax;
  glBindVertexArray(gpu.vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cpu.vertices.size() * sizeof(MeshVertex)),
               cpu.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kNormal);
  glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(cpu.indices.size() * sizeof(std::uint32_t)),
               cpu.indices.data(), GL_STATIC_DRAW);
  for (GLuint a = kModelRows; a <= kEmission; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
}

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  for (std::string_view name :
       {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
    if (glRenderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

RendererBuild Renderer::Create() {
  RendererBuild out;
  std::unique_ptr<Renderer> r(new Renderer());
  out.error = r->Build();
  if (out.error.empty()) out.renderer = std::move(r);
  return out;
}

Renderer::~Renderer() = default;

std::string Renderer::Build() {
  struct Source {
    ShaderProgram* target;
    const char* label;
    const char* vertex;
    const char* fragment;
  };
  // The lit program with and without the shadow map: a frame without shadows need not carry
  // the light-space position to every pixel (a software rasteriser interpolates each input).
  const std::string shadowed =
      std::string(kGlslVersion) + "#define SHADOWS 1\n#define SHADOW_TAPS 4\n";
  const std::string oneTap =
      std::string(kGlslVersion) + "#define SHADOWS 1\n#define SHADOW_TAPS 1\n";
  const std::string unshadowed = std::string(kGlslVersion) + "#define SHADOWS 0\n";
  const std::string litVertex = shadowed + kLitVertex, litFragment = shadowed + kLitFragment;
  const std::string oneTapVertex = oneTap + kLitVertex, oneTapFragment = oneTap + kLitFragment;
  const std::string plainVertex = unshadowed + kLitVertex,
                    plainFragment = unshadowed + kLitFragment;
  const std::string plainVertexLit = unshadowed + kVertexLitVertex,
                    plainVertexLitFragment = unshadowed + kVertexLitFragment,
                    shadowedVertexLit = shadowed + kVertexLitVertex,
                    shadowedVertexLitFragment = shadowed + kVertexLitFragment,
                    oneTapVertexLit = oneTap + kVertexLitVertex,
                    oneTapVertexLitFragment = oneTap + kVertexLitFragment;
  const Source sources[] = {
      {&litProgram_, "lit mesh shader", litVertex.c_str(), litFragment.c_str()},
      {&oneTapProgram_, "lit mesh shader (one shadow tap)", oneTapVertex.c_str(),
       oneTapFragment.c_str()},
      {&unshadowedProgram_, "unshadowed mesh shader", plainVertex.c_str(), plainFragment.c_str()},
      {&vertexLitProgram_, "vertex-lit mesh shader", plainVertexLit.c_str(),
       plainVertexLitFragment.c_str()},
      {&vertexLitShadowedProgram_, "vertex-lit mesh shader (shadows)", shadowedVertexLit.c_str(),
       shadowedVertexLitFragment.c_str()},
      {&vertexLitOneTapProgram_, "vertex-lit mesh shader (one shadow tap)",
       oneTapVertexLit.c_str(), oneTapVertexLitFragment.c_str()},
      {&depthProgram_, "shadow depth shader", kDepthVertex, kDepthFragment},
      {&particleProgram_, "particle shader", kParticleVertex, kParticleFragment},
      {&debugProgram_, "debug overlay shader", kDebugVertex, kDebugFragment},
  };
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glRenderer_ = name ? name : "";
  softwareRasteriser_ = IsSoftwareRasteriser(glRenderer_);
  for (const Source& s : sources) {
    ShaderBuild built = ShaderProgram::Build(s.label, s.vertex, s.fragment);
    if (!built.error.empty()) return built.error;
    *s.target = std::move(built.program);
  }

  GLint boundArray = 0, boundBuffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);

  instanceBuffer_ = GlBuffer::Generate();
  casterArray_ = GlVertexArray::Generate();
  casterPositions_ = GlBuffer::Generate();
  casterIndices_ = GlBuffer::Generate();
  glBindVertexArray(casterArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, casterPositions_.get());
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, casterIndices_.get());
  UploadShapes(settings_.meshSegments > 0 ? settings_.meshSegments : kSegments);

  particleArray_ = GlVertexArray::Generate();
  particleCorners_ = GlBuffer::Generate();
  particleBuffer_ = GlBuffer::Generate();
  glBindVertexArray(particleArray_.get());
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_.get());
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(2, 1);

  debugArray_ = GlVertexArray::Generate();
  debugBuffer_ = GlBuffer::Generate();
  glBindVertexArray(debugArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, debugBuffer_.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));

  glBindVertexArray(static_cast<GLuint>(boundArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(boundBuffer));
  Apply(settings_);
  return {};
}

void Renderer::UploadShapes(int segments) {
  segments_ = segments;
  for (int i = 0; i < kMeshKindCount; ++i) {
    const auto kind = static_cast<MeshKind>(i);
    const PrimitiveMesh full = MakePrimitive(kind, segments);
    const PrimitiveMesh coarse = MakePrimitive(kind, CoarseSegments(segments));
    UploadMesh(full, meshes_[static_cast<std::size_t>(i)]);
    UploadMesh(coarse, coarse_[static_cast<std::size_t>(i)]);
    casterShapes_[static_cast<std::size_t>(i)] = CasterShape::From(full);
    coarseCasterShapes_[static_cast<std::size_t>(i)] = CasterShape::From(coarse);
    fewestCasterShapes_[static_cast<std::size_t>(i)] =
        CasterShape::From(MakePrimitive(kind, kFewestSegments));
    if (segments < kSegments)
      UploadMesh(MakePrimitive(kind, kSegments), fine_[static_cast<std::size_t>(i)]);
  }
}

void Renderer::Apply(const RenderSettings& settings) {
  settings_ = settings;
  if (settings.meshSegments != segments_ && segments_ > 0) {
    GLint boundArray = 0, boundBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundBuffer);
    UploadShapes(settings.meshSegments);
    glBindVertexArray(static_cast<GLuint>(boundArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(boundBuffer));
  }
  // The map is made at the level's size (a driver without depth textures shows here); the
  // first frame then sizes it for its view freely, later ones with FitLight's steadiness.
  const int size = std::max(0, settings.shadowMapSize);
  if (size == shadowLimit_ && (size == 0 || shadowTexture_)) return;
  shadowLimit_ = size;
  AllocateShadowMap(size);
  shadowSizedForView_ = false;
}

void Renderer::AllocateShadowMap(int size) {
  shadowSize_ = size;
  shadowFramebuffer_.Reset();
  shadowTexture_.Reset();
  if (size == 0) return;

  GLint boundTexture = 0, boundFramebuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  shadowTexture_ = GlTexture::Generate();
  glBindTexture(GL_TEXTURE_2D, shadowTexture_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farthest[4] = {1, 1, 1, 1};  // outside the map: nothing in front, lit
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFramebuffer_ = GlFramebuffer::Generate();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_.get(),
                         0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  if (!complete) {  // a driver without depth textures simply draws without shadows
    shadowFramebuffer_.Reset();
    shadowTexture_.Reset();
    shadowSize_ = 0;
  }
}

void Renderer::UploadInstances(const RenderFrame& frame, glm::ivec2 viewport) {
  const std::vector<MeshBatch>& batches = frame.batches;
  batchOffsets_.resize(batches.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    batchOffsets_[i] = total;
    total += batches[i].instances.size();
  }
  staging_.resize(total);
  batchVisible_.assign(batches.size(), 0);
  batchWinding_.assign(batches.size(), 0);
  batchDetail_.assign(batches.size(), DetailCounts{});
  const std::array<glm::vec4, 6> planes = ViewPlanes(frame.camera.viewProjection);
  // Pixels per world unit at unit depth (perspective) or anywhere (orthographic).
  const float pixelsPerUnit =
      frame.camera.projection[1][1] * static_cast<float>(viewport.y) * 0.5f;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const MeshBatch& b = batches[i];
    if (b.instances.empty()) continue;
    const DetailCounts& detail = batchDetail_[i];
    Arrange(b, planes, frame.camera, pixelsPerUnit, settings_.vertexLighting,
            &staging_[batchOffsets_[i]], batchVisible_[i], batchWinding_[i], batchDetail_[i]);
    stats_.culled += static_cast<int>(b.instances.size() - batchVisible_[i]);
    const std::size_t vertexLit = detail[static_cast<std::size_t>(Detail::kVertexLit)];
    stats_.coarseBatches += detail[static_cast<std::size_t>(Detail::kCoarse)] ? 1 : 0;
    stats_.fineBatches += detail[static_cast<std::size_t>(Detail::kFine)] ? 1 : 0;
    stats_.vertexLitInstances += static_cast<int>(vertexLit);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
  if (total > instanceCapacity_) {
    instanceCapacity_ = std::max<std::size_t>(total, instanceCapacity_ * 2);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(GpuInstance)),
               nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(total * sizeof(GpuInstance)),
                  staging_.data());
}

std::array<glm::vec4, 6> Renderer::ViewPlanes(const glm::mat4& viewProjection) {
  // Each side of the view volume from the rows of the matrix, pointing inwards, normalised so
  // that a plane's value at a point is its distance.
  const glm::mat4 t = glm::transpose(viewProjection);
  std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                     t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  return planes;
}

namespace {

// Flat-sided shapes have no low-detail form.
bool Curved(MeshKind kind) {
  return kind != MeshKind::kCube && kind != MeshKind::kPlane && kind != MeshKind::kQuad;
}

// Shapes that close on themselves: from outside only their front faces can be seen.
bool Closed(MeshKind kind) { return kind != MeshKind::kPlane && kind != MeshKind::kQuad; }

}  // namespace

void Renderer::Arrange(const MeshBatch& b, const std::array<glm::vec4, 6>& planes,
                       const CameraView& camera, float pixelsPerUnit, bool vertexLit,
                       GpuInstance* out, std::size_t& visible, int& winding,
                       DetailCounts& detail) {
  const std::vector<MeshInstance>& instances = b.instances;
  const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.mesh)];
  const glm::vec3 centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
  const float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f;
  // Curved shapes take their mesh by their size on screen, each instance its own: below
  // `below` pixels across the coarse one; past `above`, with the level's few segments, the
  // fine one (their flat sides would show).
  const bool curved = Curved(b.mesh);
  const float below = kCoarseBelowPixels * static_cast<float>(kSegments) /
                      static_cast<float>(std::max(segments_, 1));
  const float strays =
      0.5f * (1 - std::cos(kPi / static_cast<float>(std::max(segments_, 3))));
  const float above = segments_ >= kSegments ? std::numeric_limits<float>::infinity()
                                             : std::max(kFacetPixels / strays, 1.25f * below);
  constexpr auto kOutside = static_cast<std::uint8_t>(kDetailCount);
  // A key per instance: the drawn ones first, by mesh (fine, normal, coarse, lit at the
  // vertices), the opaque among them nearest first (the depth test then turns away the pixels
  // of those behind before they are shaded, which a software rasteriser pays for in a crowd),
  // translucent ones in their own order; then those wholly outside the view, which only the
  // shadow map draws.
  sortKeys_.clear();
  visible = 0;
  detail = {};
  int turned = 0, mirrored = 0;  // instances keeping and reversing the mesh's winding
  Detail largest = Detail::kVertexLit;  // of the translucent: the finest any of them needs
  for (std::size_t k = 0; k < instances.size(); ++k) {
    const glm::mat4& model = instances[k].model;
    const glm::vec3 at = glm::vec3(model * glm::vec4(centre, 1));
    const float scale = LargestScale(model);
    bool inside = true;
    for (const glm::vec4& p : planes)
      inside = inside && glm::dot(glm::vec3(p), at) + p.w >= -radius * scale;
    visible += inside ? 1 : 0;
    const float det = glm::determinant(glm::mat3(model));
    turned += det > 0 ? 1 : 0;
    mirrored += det < 0 ? 1 : 0;
    const float depth = glm::dot(glm::vec3(model[3]) - camera.position, camera.forward);
    float pixels = 2 * radius * scale * pixelsPerUnit;
    if (!camera.orthographic) pixels /= std::max(depth, camera.nearClip);
    Detail d = Detail::kNormal;
    if (vertexLit && (b.mesh == MeshKind::kCube || pixels < kVertexLitBelowPixels)) {
      d = Detail::kVertexLit;
    } else if (curved) {
      d = pixels < below ? Detail::kCoarse : pixels > above ? Detail::kFine : Detail::kNormal;
    }
    largest = std::min(largest, d);
    sortKeys_.push_back({inside ? static_cast<std::uint8_t>(d) : kOutside,
                         b.translucent ? 0.0f : depth, static_cast<std::uint32_t>(k)});
  }
  if (b.translucent) {
    // Blending keeps the list's order: one mesh for the whole batch, the finest any needs.
    for (SortKey& key : sortKeys_)
      if (key.group != kOutside) key.group = static_cast<std::uint8_t>(largest);
  }
  for (const SortKey& key : sortKeys_)
    if (key.group != kOutside) ++detail[key.group];
  const auto count = static_cast<int>(instances.size());
  winding = turned == count ? 1 : mirrored == count ? -1 : 0;
  if (visible == instances.size() && (b.translucent || instances.size() < 2)) {
    for (std::size_t k = 0; k < instances.size(); ++k) out[k] = ToGpu(instances[k]);
    return;
  }
  std::sort(sortKeys_.begin(), sortKeys_.end());  // ties by list order: the same every frame
  for (std::size_t k = 0; k < sortKeys_.size(); ++k) out[k] = ToGpu(instances[sortKeys_[k].index]);
}

void Renderer::SetFaceCulling(const MeshBatch& b, std::size_t i, bool viewMirrors) const {
  // A closed shape's back faces lie behind its front ones, so the depth test would turn every
  // one of their pixels away; culling spares the rasteriser setting them up at all. Translucent
  // shapes show their far side through the near one and keep both.
  const int winding = i < batchWinding_.size() ? batchWinding_[i] : 0;
  if (b.translucent || !Closed(b.mesh) || winding == 0) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // A mirroring model matrix turns the winding round, and so does a view that mirrors the
  // camera's.
  glFrontFace((winding > 0) != viewMirrors ? GL_CCW : GL_CW);
}

const Renderer::GpuMesh& Renderer::MeshOf(MeshKind kind, Detail detail) const {
  const auto i = static_cast<std::size_t>(kind);
  if (detail == Detail::kCoarse || detail == Detail::kVertexLit) return coarse_[i];
  if (detail == Detail::kFine && segments_ < kSegments) return fine_[i];
  return meshes_[i];
}

void Renderer::BindInstances(const GpuMesh& mesh, std::size_t firstInstance) {
  glBindVertexArray(mesh.vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
  const std::size_t base = firstInstance * sizeof(GpuInstance);
  for (GLuint row = 0; row < 3; ++row) {
    glVertexAttribPointer(
        kModelRows + row, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
        reinterpret_cast<void*>(base + offsetof(GpuInstance, modelRows) + row * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                        reinterpret_cast<void*>(base + offsetof(GpuInstance, color)));
  glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                        reinterpret_cast<void*>(base + offsetof(GpuInstance, emission)));
}

void Renderer::FitLight(const RenderFrame& frame, glm::ivec2 viewport) {
  // The shadow map covers the field in the camera's view, fitted in the light's own view, so a
  // large ground plane does not spread its texels over land nobody sees; its depth takes in
  // every caster of the scene, so one above or beside the view still throws its shadow in.
  Box scene{glm::vec3(std::numeric_limits<float>::max()),
            glm::vec3(-std::numeric_limits<float>::max())};
  for (const MeshBatch& b : frame.batches) {
    const GpuMesh& mesh = meshes_[static_cast<std::size_t>(b.mesh)];
    const glm::vec3 centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const glm::vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
    for (const MeshInstance& inst : b.instances) {
      const glm::mat3 m(inst.model);
      const glm::vec3 c = glm::vec3(inst.model * glm::vec4(centre, 1));
      const glm::vec3 e =
          glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
      scene.lo = glm::min(scene.lo, c - e);
      scene.hi = glm::max(scene.hi, c + e);
    }
  }
  const Box field = VisibleField(frame.camera.viewProjection, scene);
  // A little room round the field for the edge filter's outer taps.
  const LightFit fit = FitShadowMap(frame.light.direction, field, scene, 0.5f);
  if (!fit.valid) {
    lightViewProjection_ = glm::mat4(1);
    shadowTaps_ = 4;
    return;
  }
  lightViewProjection_ = fit.viewProjection;
  shadowDepthPerUnit_ = 1.0f / std::max(fit.depth, 1e-3f);
  // Screen pixels per world unit in the middle of the field: the map needs no more texels
  // across than the field has pixels, and how many pixels a texel spans sets the edge filter.
  const CameraView& camera = frame.camera;
  float pixelsPerUnit = camera.projection[1][1] * static_cast<float>(viewport.y) * 0.5f;
  if (!camera.orthographic) {
    const float depth = glm::dot((field.lo + field.hi) * 0.5f - camera.position, camera.forward);
    pixelsPerUnit /= std::max(depth, camera.nearClip);
  }
  const float across = std::max({fit.extent.x, fit.extent.y, 1e-3f});
  const int size =
      ShadowMapSize(shadowLimit_, shadowSizedForView_ ? shadowSize_ : 0, pixelsPerUnit * across);
  shadowSizedForView_ = true;
  if (size != shadowSize_) AllocateShadowMap(size);
  shadowTexelsPerUnit_ = static_cast<float>(shadowSize_) / across;
  stats_.shadowMapSize = shadowSize_;
  stats_.shadowTexelPixels = pixelsPerUnit / shadowTexelsPerUnit_;
  shadowTaps_ = ShadowTaps(stats_.shadowTexelPixels);
  stats_.shadowTaps = shadowTaps_;
}

bool Renderer::ShadowPass(const RenderFrame& frame, glm::ivec2 viewport) {
  FitLight(frame, viewport);
  if (!shadowFramebuffer_) return false;  // a map of the new size could not be made
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depthProgram_.Use();
  SetUniform(depthProgram_.Uniform("uLightViewProjection"), lightViewProjection_);
  // Every caster's triangles in world space, in one stream and one draw; those facing away
  // from the light are left out on the way. Curved shapes take the coarse mesh by the same rule
  // as on screen, in shadow-map texels: a caster a few texels wide throws the same shadow from
  // it; the smallest (a crowd's parts) take the fewest segments.
  casters_.Clear(frame.light.direction);
  for (const MeshBatch& b : frame.batches) {
    if (b.instances.empty() || !b.castShadows || b.translucent) continue;
    const auto kind = static_cast<std::size_t>(b.mesh);
    const GpuMesh& full = meshes_[kind];
    const float radius = glm::length(full.boundsMax - full.boundsMin) * 0.5f;
    const bool curved = Curved(b.mesh), closed = Closed(b.mesh);
    for (const MeshInstance& inst : b.instances) {
      const float texels = 2 * radius * LargestScale(inst.model) * shadowTexelsPerUnit_;
      const CasterShape& shape = !curved                       ? casterShapes_[kind]
                                 : texels < kFewestBelowTexels ? fewestCasterShapes_[kind]
                                 : texels < kCoarseBelowPixels ? coarseCasterShapes_[kind]
                                                               : casterShapes_[kind];
      casters_.Add(shape, inst.model, closed);
    }
  }
  stats_.shadowCasters = casters_.instances();
  stats_.shadowTriangles = static_cast<int>(casters_.indices().size() / 3);
  const std::vector<std::uint32_t>& indices = casters_.indices();
  if (!indices.empty()) {
    glBindVertexArray(casterArray_.get());
    Upload(GL_ARRAY_BUFFER, casterPositions_.get(), casters_.positions().data(),
           casters_.positions().size() * sizeof(glm::vec3));
    Upload(GL_ELEMENT_ARRAY_BUFFER, casterIndices_.get(), indices.data(),
           indices.size() * sizeof(std::uint32_t));
    glDisable(GL_CULL_FACE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  return true;
}

void Renderer::MeshPass(const RenderFrame& frame, const ShaderProgram& lit, bool shadows,
                        bool translucent) {
  const std::vector<MeshBatch>& batches = frame.batches;
  const ShaderProgram* bound = nullptr;
  GLint unlit = -1, twoSided = -1, receive = -1;
  auto use = [&](const ShaderProgram& program) {
    if (bound == &program) return;
    program.Use();
    bound = &program;
    unlit = program.Uniform("uUnlit");
    twoSided = program.Uniform("uTwoSided");
    receive = program.Uniform("uShadows");
  };
  // Opaque planes, and batches that cast no shadow (the ground and its tiles, mostly), go after
  // everything standing on them, so the depth test turns away their hidden pixels before they
  // are shaded; a software rasteriser pays for each.
  // Before them, the instances of every other batch lit at their vertices, with their own
  // program. Translucent batches keep their order.
  enum Round { kStanding, kVertexLitParts, kPlanes, kTranslucent };
  auto late = [&](const MeshBatch& b) { return b.mesh == MeshKind::kPlane || !b.castShadows; };
  const std::initializer_list<Round> opaque = {kStanding, kVertexLitParts, kPlanes};
  const std::initializer_list<Round> blended = {kTranslucent};
  for (const Round round : translucent ? blended : opaque) {
    for (std::size_t i = 0; i < batches.size(); ++i) {
      const MeshBatch& b = batches[i];
      if (b.instances.empty() || b.translucent != translucent) continue;
      if (round != kTranslucent && late(b) != (round == kPlanes)) continue;
      if (batchVisible_[i] == 0) continue;  // those in the view come first
      // One draw for each mesh the batch's instances take, fine ones first.
      std::size_t first = batchOffsets_[i];
      for (std::size_t d = 0; d < kDetailCount; ++d) {
        const std::size_t drawn = batchDetail_[i][d];
        if (drawn == 0) continue;
        const bool atVertices = static_cast<Detail>(d) == Detail::kVertexLit;
        if (round == kStanding && atVertices) break;  // the last range: the next round's
        if (round == kVertexLitParts && !atVertices) {
          first += drawn;
          continue;
        }
        use(atVertices ? VertexLitProgram(shadows) : lit);
        SetUniform(unlit, b.unlit ? 1 : 0);
        SetUniform(twoSided, Closed(b.mesh) ? 0 : 1);
        SetUniform(receive, b.receiveShadows && shadows ? 1 : 0);
        SetFaceCulling(b, i, false);
        const GpuMesh& mesh = MeshOf(b.mesh, static_cast<Detail>(d));
        BindInstances(mesh, first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(drawn));
        first += drawn;
        ++stats_.drawCalls;
        stats_.instances += static_cast<int>(drawn);
        // A software rasteriser's drawing threads wait for a flush while this thread sets up
        // the triangles; after a crowd they can shade it while the next batches are set up.
        if (softwareRasteriser_ && drawn * mesh.indexCount / 3 >= kFlushAfterTriangles) glFlush();
      }
    }
  }
  glDisable(GL_CULL_FACE);
}

const ShaderProgram& Renderer::VertexLitProgram(bool shadows) const {
  if (!shadows) return vertexLitProgram_;
  return shadowTaps_ == 1 ? vertexLitOneTapProgram_ : vertexLitShadowedProgram_;
}

const ShaderProgram& Renderer::LitProgram(bool shadows) const {
  if (!shadows) return unshadowedProgram_;
  return shadowTaps_ == 1 ? oneTapProgram_ : litProgram_;
}

void Renderer::ParticlePass(const RenderFrame& frame) {
  const auto& particles = frame.particles;
  if (particles.empty()) return;
  Upload(GL_ARRAY_BUFFER, particleBuffer_.get(), particles.data(),
         particles.size() * sizeof(ParticleInstance));
  particleProgram_.Use();
  const glm::mat4& v = frame.camera.view;
  SetUniform(particleProgram_.Uniform("uViewProjection"), frame.camera.viewProjection);
  SetUniform(particleProgram_.Uniform("uCameraRight"), glm::vec3(v[0][0], v[1][0], v[2][0]));
  SetUniform(particleProgram_.Uniform("uCameraUp"), glm::vec3(v[0][1], v[1][1], v[2][1]));
  glBindVertexArray(particleArray_.get());
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(particles.size()));
  ++stats_.drawCalls;
}

void Renderer::DebugPass(const RenderFrame& frame) {
  const auto& lines = frame.debugLines;
  const auto& tris = frame.debugTriangles;
  const auto& cubes = frame.debugCubes;
  if (lines.empty() && tris.empty() && cubes.empty()) return;
  debugScratch_.clear();
  auto vertex = [this](const glm::vec3& p, const glm::vec4& c) {
    debugScratch_.insert(debugScratch_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
  };
  for (const DebugTriangle& t : tris) {
    vertex(t.a, t.color);
    vertex(t.b, t.color);
    vertex(t.c, t.color);
  }
  // Solid cubes as twelve triangles each, from the cube mesh's own corners.
  static constexpr int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                       {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  for (const DebugCube& c : cubes) {
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
      corner[i] = c.center + c.size * glm::vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                (i & 4) ? 0.5f : -0.5f);
    }
    for (const auto& f : kFaces) {
      vertex(corner[f[0]], c.color);
      vertex(corner[f[1]], c.color);
      vertex(corner[f[2]], c.color);
      vertex(corner[f[0]], c.color);
      vertex(corner[f[2]], c.color);
      vertex(corner[f[3]], c.color);
    }
  }
  const auto filled = static_cast<GLsizei>(debugScratch_.size() / 7);
  for (const DebugLine& l : lines) {
    vertex(l.from, l.color);
    vertex(l.to, l.color);
  }
  Upload(GL_ARRAY_BUFFER, debugBuffer_.get(), debugScratch_.data(),
         debugScratch_.size() * sizeof(float));
  debugProgram_.Use();
  SetUniform(debugProgram_.Uniform("uViewProjection"), frame.camera.viewProjection);
  glBindVertexArray(debugArray_.get());
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (filled > 0) {
    glDrawArrays(GL_TRIANGLES, 0, filled);
    ++stats_.drawCalls;
  }
  if (!lines.empty()) {
    glDrawArrays(GL_LINES, filled, static_cast<GLsizei>(lines.size() * 2));
    ++stats_.drawCalls;
  }
}

void Renderer::Draw(const RenderFrame& frame, glm::ivec2 viewport, const glm::vec4& fallbackClear) {
  GlStateGuard guard;
  stats_ = {};
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  const CameraView& camera = frame.camera;
  const glm::vec4 clear = camera.valid ? camera.clearColor : fallbackClear;
  if (!camera.valid) {
    glViewport(0, 0, viewport.x, viewport.y);
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  UploadInstances(frame, viewport);

  bool shadows = shadowSize_ > 0 && frame.hasLight && frame.light.shadows;
  if (shadows) shadows = ShadowPass(frame, viewport);

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, viewport.x, viewport.y);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // scaled planes and quads are seen from both sides
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);

  const glm::vec3 toViewer = -glm::normalize(camera.forward);
  const glm::vec3 toLight =
      frame.hasLight ? -glm::normalize(frame.light.direction) : glm::vec3(0, 1, 0);
  const glm::vec3 lightColor = frame.hasLight ? frame.light.color : glm::vec3(0);
  const glm::vec3 linearClear = glm::pow(glm::vec3(clear), glm::vec3(2.2f));
  const glm::vec3 linearAmbient = glm::pow(glm::max(frame.ambient, glm::vec3(0)), glm::vec3(2.2f));
  // Haze starts past the camera's usual working distance, so it only softens the far field.
  const float hazeStart = camera.orthographic ? camera.farClip : 40.0f;

  // The frame's uniforms, on both programs it draws with.
  const ShaderProgram& framesLit = LitProgram(shadows);
  const ShaderProgram* const programs[] = {&framesLit, &VertexLitProgram(shadows)};
  // Clip space [-1, 1] to the map's [0, 1], folded into the matrix.
  const glm::mat4 toMap = glm::translate(glm::mat4(1), glm::vec3(0.5f)) *
                          glm::scale(glm::mat4(1), glm::vec3(0.5f)) * lightViewProjection_;
  for (const ShaderProgram* program : programs) {
    const ShaderProgram& lit = *program;
    lit.Use();
    SetUniform(lit.Uniform("uViewProjection"), camera.viewProjection);
    SetUniform(lit.Uniform("uShadowMatrix"), toMap);
    SetUniform(lit.Uniform("uToLight"), toLight);
    SetUniform(lit.Uniform("uLightColor"), lightColor);
    SetUniform(lit.Uniform("uAmbient"), linearAmbient);
    SetUniform(lit.Uniform("uToViewer"), toViewer);
    SetUniform(lit.Uniform("uShadowTexel"),
               shadows ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    SetUniform(lit.Uniform("uShadowDepthPerUnit"), shadowDepthPerUnit_);
    SetUniform(lit.Uniform("uShadowMap"), 0);
    SetUniform(lit.Uniform("uFogColor"), linearClear);
    SetUniform(lit.Uniform("uFogRange"), glm::vec2(hazeStart, hazeStart * 3));
    SetUniform(lit.Uniform("uCameraPosition"), camera.position);
    SetUniform(lit.Uniform("uEye"), camera.orthographic ? glm::vec4(toViewer, 0)
                                                        : glm::vec4(camera.position, 1));
  }
  glActiveTexture(GL_TEXTURE0);
  GLint boundTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_.get() : 0);

  MeshPass(frame, framesLit, shadows, false);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  MeshPass(frame, framesLit, shadows, true);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  ParticlePass(frame);
  DebugPass(frame);
  glDepthMask(GL_TRUE);
}

}  // namespace gk::sdl
