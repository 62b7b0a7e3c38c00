// FrameTargets: building, binding and presenting the scene framebuffers.
#include "engine/sdl/frame_targets.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/sdl/gl_state_guard.h"

namespace gk::sdl {
namespace {

// A triangle that covers the whole window, its corners made from the vertex number.
const char* const kFilterVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The edge filter. A pixel whose neighbourhood is nearly flat in brightness is passed on as it
// is (most of the picture: one lookup and four more). On an edge, the brightness gradient of
// the four diagonal neighbours gives the edge's direction; the pixel becomes the mean of taps
// along it, two near and, where they stay within the neighbourhood's range, two further out,
// so a stair-stepped silhouette blends into a smooth one. The scene is already in display
// gamma, so brightness is read straight off it.
const char* const kFilterFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform ivec2 uLast;     // the scene's last texel
uniform int uSameSize;   // the scene is as large as the window: no stretching
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float LumaAt(ivec2 at) { return Luma(texelFetch(uScene, clamp(at, ivec2(0), uLast), 0).rgb); }
void main() {
  ivec2 at = ivec2(vUv / uTexel);
  vec3 m = uSameSize == 1 ? texelFetch(uScene, at, 0).rgb : textureLod(uScene, vUv, 0.0).rgb;
  float nw = LumaAt(at + ivec2(-1, -1));
  float ne = LumaAt(at + ivec2(1, -1));
  float sw = LumaAt(at + ivec2(-1, 1));
  float se = LumaAt(at + ivec2(1, 1));
  float lm = Luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.04, hi * 0.125)) {
    fragColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 near = 0.5 * (textureLod(uScene, vUv - dir * (1.0 / 6.0), 0.0).rgb +
                     textureLod(uScene, vUv + dir * (1.0 / 6.0), 0.0).rgb);
  vec3 far = near * 0.5 + 0.25 * (textureLod(uScene, vUv - dir * 0.5, 0.0).rgb +
                                  textureLod(uScene, vUv + dir * 0.5, 0.0).rgb);
  float lf = Luma(far);
  fragColor = vec4(lf < lo || lf > hi ? near : far, 1.0);
}
)";

}  // namespace

// Compares the request with the last one and rebuilds only on a difference. resolved_ is empty
// until the first Build, so the first call gets through the early return whatever the stored size
// says. The rest runs in order: choose the smoothing, size the scene, then try sample counts from
// high to low. It queries GL, so the context must be current.
std::string FrameTargets::Prepare(glm::ivec2 windowSize, const RenderSettings& settings) {
  // A window can report a zero side, and storage of zero size cannot form a complete framebuffer.
  windowSize = glm::max(windowSize, glm::ivec2(1));
  if (resolved_ && windowSize == windowSize_ && settings == settings_) return {};
  windowSize_ = windowSize;
  settings_ = settings;
  // "unknown" stands in for a null or empty name, so the string is never empty afterwards and the
  // query runs once.
  if (glRenderer_.empty()) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    glRenderer_ = name && *name ? name : "unknown";
  }
  const AntiAliasing smoothing = AntiAliasingFor(settings.msaaSamples, glRenderer_);
  std::string filterNote;
  edgeFilter_ = false;
  if (smoothing.edgeFilter) {
    filterNote = BuildEdgeFilter();
    edgeFilter_ = filterNote.empty();
  }
  // At scale 0.75 a 1280x720 window gives a 960x540 scene.
  const float scale = std::clamp(settings.resolutionScale, 0.25f, 2.0f);
  // Keeps 4096 if the query fails, since GL then leaves the variable untouched. The limit holds
  // for each axis separately: 5120x2880 at scale 2 under a limit of 8192 becomes 8192x5760, and
  // presenting stretches it back to the window's shape.
  GLint maxSize = 4096;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  sceneSize_ = glm::clamp(glm::ivec2(glm::round(glm::vec2(windowSize) * scale)), glm::ivec2(1),
                          glm::ivec2(maxSize));

  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Asking for 8 where the driver allows 4 starts at 4, then tries 2 and 1. Halving 1 gives 0,
  // which ends the loop.
  int wanted = std::clamp(smoothing.samples, 1, std::max(1, maxSamples));
  for (int samples = wanted; samples >= 1; samples /= 2) {
    if (Build(samples)) {
      ++rebuilds_;
      // Compared with the count asked for, not with wanted, so a cut by GL_MAX_SAMPLES is reported
      // as well. The second test keeps a request of 0, raised to 1 above, from counting as a
      // refusal.
      if (samples == smoothing.samples || smoothing.samples <= 1) return filterNote;
      return "multisampling: " + std::to_string(smoothing.samples) + " samples refused, using " +
             std::to_string(samples);
    }
  }
  return "scene framebuffer could not be built at " + std::to_string(sceneSize_.x) + "x" +
         std::to_string(sceneSize_.y);
}

// The program does not depend on any size: PresentFiltered passes sizes as uniforms, so it
// outlives every rebuild of the targets.
std::string FrameTargets::BuildEdgeFilter() {
  if (filterProgram_.valid()) return {};
  if (!filterError_.empty()) return {};  // said once; the picture goes on unfiltered
  ShaderBuild built = ShaderProgram::Build("edge filter", kFilterVertex, kFilterFragment);
  if (!built.error.empty()) {
    filterError_ = built.error;
    return built.error + "; edges are drawn unsmoothed";
  }
  filterProgram_ = std::move(built.program);
  // The core profile refuses to draw without a bound vertex array, even when the shader reads no
  // attributes.
  filterArray_ = GlVertexArray::Generate();
  return {};
}

// Replaces all targets at sceneSize_, which must be set before. The single-sample target is always
// made, and the multisampled one only for samples above 1. The caller's framebuffer, texture and
// renderbuffer bindings are put back on success and failure alike.
bool FrameTargets::Build(int samples) {
  GLint boundFramebuffer = 0, boundTexture = 0, boundRenderbuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
  // The old storage goes before the new is allocated. multisampled_ must also end up empty for a
  // single-sample build, because BindScene and Present test it to choose their path.
  multisampled_.Reset();
  msColor_.Reset();
  msDepth_.Reset();
  resolved_.Reset();
  resolvedColor_.Reset();
  resolvedDepth_.Reset();

  bool ok = true;
  resolvedColor_ = GlTexture::Generate();
  glBindTexture(GL_TEXTURE_2D, resolvedColor_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneSize_.x, sceneSize_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // The default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete and could not be sampled. Linear also serves the edge filter's taps between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  resolvedDepth_ = GlRenderbuffer::Generate();
  glBindRenderbuffer(GL_RENDERBUFFER, resolvedDepth_.get());
  // Needed for depth testing when the scene is drawn straight into this target.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneSize_.x, sceneSize_.y);
  resolved_ = GlFramebuffer::Generate();
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_.get(),
                         0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            resolvedDepth_.get());
  ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  if (ok && samples > 1) {
    msColor_ = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_.get());
    // Colour and depth must have the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneSize_.x,
                                     sceneSize_.y);
    msDepth_ = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneSize_.x,
                                     sceneSize_.y);
    multisampled_ = GlFramebuffer::Generate();
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              msColor_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_.get());
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(boundRenderbuffer));
  samples_ = ok ? samples : 0;
  return ok;
}

// Sets no viewport: the caller has to draw at sceneSize().
void FrameTargets::BindScene() const {
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled_ ? multisampled_.get() : resolved_.get());
}

void FrameTargets::Present() const {
  // The scissor test clips blits too, so a rectangle left on would cut the picture.
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  if (multisampled_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.get());
    // Resolving and stretching are separate steps because a multisampled blit needs source and
    // destination rectangles of equal size.
    glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, sceneSize_.x, sceneSize_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (edgeFilter_) {
    PresentFiltered();
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy pixel for pixel; otherwise, as from 960x540 to 1280x720, linear filtering
    // smooths the stretch.
    const GLenum filter = sceneSize_ == windowSize_ ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, windowSize_.x, windowSize_.y,
                      GL_COLOR_BUFFER_BIT, filter);
  }
  // Resets the read side too, which the blit left on resolved_; a later pixel read would otherwise
  // get the scene instead of the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Reads resolvedColor_, so Present has to resolve the samples first.
void FrameTargets::PresentFiltered() const {
  // In place of the blit: one pass over the window reads the scene and writes the window.
  GlStateGuard guard;
  GLint boundTexture = 0;
  // Texture bindings belong to a unit, so unit 0 must be active before its binding is read and
  // saved.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  // The scene texture must not be attached to the framebuffer being drawn to while the shader
  // samples it.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowSize_.x, windowSize_.y);
  // Old depth values in the window could reject the triangle, and blending would mix in what was
  // there before.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  filterProgram_.Use();
  SetUniform(filterProgram_.Uniform("uScene"), 0);
  // For a 960x540 scene this is (1/960, 1/540): the shader divides by it to find the texel, so
  // vUv.x = 0.5 lands on column 480.
  SetUniform(filterProgram_.Uniform("uTexel"), 1.0f / glm::vec2(sceneSize_));
  // Neighbour lookups are clamped to this, (959, 539) in that example, as texelFetch outside the
  // texture is undefined.
  glUniform2i(filterProgram_.Uniform("uLast"), sceneSize_.x - 1, sceneSize_.y - 1);
  SetUniform(filterProgram_.Uniform("uSameSize"), sceneSize_ == windowSize_ ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, resolvedColor_.get());
  glBindVertexArray(filterArray_.get());
  // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3) in clip space; the part beyond 1 is
  // clipped away, leaving the full window.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
}

}  // namespace gk::sdl
