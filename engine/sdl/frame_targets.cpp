// FrameTargets: building, binding and presenting the scene framebuffers.
#include "engine/sdl/frame_targets.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace gk::sdl {

// Keeps a single-sample framebuffer, joined by a multisampled one when more than one sample is in
// use, both at the scaled window size. Prepare works out size and sample count and has Build
// replace the GL objects when an input has changed; BindScene then picks the target to draw into,
// and Present carries the picture to the window. The last two rely on the handles and sizes
// Prepare leaves behind, so it has to run before them, with the GL context current.
std::string FrameTargets::Prepare(glm::ivec2 windowSize, const RenderSettings& settings) {
  windowSize = glm::max(windowSize, glm::ivec2(1));
  if (resolved_ && windowSize == windowSize_ && settings == settings_) return {};
  windowSize_ = windowSize;
  settings_ = settings;
  const float scale = std::clamp(settings.resolutionScale, 0.25f, 2.0f);
  GLint maxSize = 4096;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // A 1280x720 window at scale 0.5 gives a 640x360 scene. The driver's limit is applied to width
  // and height separately, and neither falls below one pixel.
  sceneSize_ = glm::clamp(glm::ivec2(glm::round(glm::vec2(windowSize) * scale)), glm::ivec2(1),
                          glm::ivec2(maxSize));

  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // With 8 samples asked for and a driver limit of 4, the loop tries 4, 2 and 1 and stops at the
  // first count that builds. A request of 0 counts as 1 and brings no message.
  int wanted = std::clamp(settings.msaaSamples, 1, std::max(1, maxSamples));
  for (int samples = wanted; samples >= 1; samples /= 2) {
    if (Build(samples)) {
      ++rebuilds_;
      if (samples == settings.msaaSamples || settings.msaaSamples <= 1) return {};
      return "multisampling: " + std::to_string(settings.msaaSamples) + " samples refused, using " +
             std::to_string(samples);
    }
  }
  return "scene framebuffer could not be built at " + std::to_string(sceneSize_.x) + "x" +
         std::to_string(sceneSize_.y);
}

// Replaces all the targets, giving up the old ones before the new are allocated. The caller's
// framebuffer, texture and renderbuffer bindings are read first and put back on success and
// failure alike.
bool FrameTargets::Build(int samples) {
  GLint boundFramebuffer = 0, boundTexture = 0, boundRenderbuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &boundRenderbuffer);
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  resolvedDepth_ = GlRenderbuffer::Generate();
  glBindRenderbuffer(GL_RENDERBUFFER, resolvedDepth_.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneSize_.x, sceneSize_.y);
  resolved_ = GlFramebuffer::Generate();
  glBindFramebuffer(GL_FRAMEBUFFER, resolved_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedColor_.get(),
                         0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            resolvedDepth_.get());
  ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  // Colour and depth storage take the same sample count, since GL treats a framebuffer with mixed
  // counts as incomplete.
  if (ok && samples > 1) {
    msColor_ = GlRenderbuffer::Generate();
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_.get());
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

void FrameTargets::BindScene() const {
  glBindFramebuffer(GL_FRAMEBUFFER, multisampled_ ? multisampled_.get() : resolved_.get());
}

void FrameTargets::Present() const {
  // The scissor test also clips blits, so a leftover scissor box would cut the picture; its state
  // is restored at the end.
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  // A multisampled blit cannot change size, so the samples are resolved here one to one and the
  // stretch is left to the second blit.
  if (multisampled_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.get());
    glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, sceneSize_.x, sceneSize_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At equal sizes each pixel is copied unchanged; linear filtering is needed only when the scene
  // is stretched or shrunk.
  const GLenum filter = sceneSize_ == windowSize_ ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, sceneSize_.x, sceneSize_.y, 0, 0, windowSize_.x, windowSize_.y,
                    GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace gk::sdl
