// FrameTargets: the offscreen framebuffers the 3D scene is drawn into before it reaches the
// window: multisampled at the quality level's sample count and sized by its resolution scale,
// resolved and stretched onto the window's back buffer. A change of window size or settings
// rebuilds them on the next Prepare.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/sdl/gl_handle.h"
#include "engine/sdl/render_settings.h"

namespace gk::sdl {

class FrameTargets {
 public:
  FrameTargets() = default;
  FrameTargets(const FrameTargets&) = delete;
  FrameTargets& operator=(const FrameTargets&) = delete;

  // Makes sure the targets match the window and settings. A sample count the driver refuses
  // falls back to fewer samples; the returned message says so (empty when all went as asked).
  std::string Prepare(glm::ivec2 windowSize, const RenderSettings& settings);
  // Binds the scene target for drawing; the scene is drawn at sceneSize().
  void BindScene() const;
  // Resolves the samples and stretches the scene over the window's back buffer, and leaves
  // the window's framebuffer (0) bound, for the interface to draw over the scene.
  void Present() const;

  [[nodiscard]] glm::ivec2 sceneSize() const { return sceneSize_; }
  [[nodiscard]] int samples() const { return samples_; }
  // How many times the targets have been built (a settings change shows as a rebuild).
  [[nodiscard]] int rebuilds() const { return rebuilds_; }

 private:
  bool Build(int samples);

  GlFramebuffer multisampled_;    // drawn into when samples_ > 1
  GlRenderbuffer msColor_;        // its colour
  GlRenderbuffer msDepth_;        // its depth
  GlFramebuffer resolved_;        // single-sample scene (drawn into directly when samples_ == 1)
  GlTexture resolvedColor_;       // its colour
  GlRenderbuffer resolvedDepth_;  // its depth
  glm::ivec2 windowSize_{0};      // as last prepared
  glm::ivec2 sceneSize_{0};       // window size times the resolution scale
  RenderSettings settings_;       // as last prepared
  int samples_ = 0;               // what the driver granted
  int rebuilds_ = 0;              // for tests and the debug overlay
};

}  // namespace gk::sdl
