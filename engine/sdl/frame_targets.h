// FrameTargets: the offscreen framebuffers the 3D scene is drawn into before it reaches the
// window: sized by the quality level's resolution scale and smoothed as AntiAliasingFor says
// for the context's rasteriser (multisampled at the level's sample count on a GPU; drawn once
// per pixel and passed through the edge filter on the way to the window on a software one),
// then resolved and stretched onto the window's back buffer. A change of window size or
// settings rebuilds them on the next Prepare.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/sdl/gl_handle.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/shader_program.h"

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
  // The edge filter smooths the picture on its way to the window.
  [[nodiscard]] bool edgeFilter() const { return edgeFilter_; }
  // How many times the targets have been built (a settings change shows as a rebuild).
  [[nodiscard]] int rebuilds() const { return rebuilds_; }

 private:
  bool Build(int samples);
  // The edge filter's program and its empty vertex array, made once; the compiler's message
  // when it will not build (then the picture goes to the window unfiltered).
  std::string BuildEdgeFilter();
  void PresentFiltered() const;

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
  bool edgeFilter_ = false;       // the picture goes to the window through the edge filter
  ShaderProgram filterProgram_;   // the edge filter (built at the first need)
  GlVertexArray filterArray_;     // none of its vertices come from buffers
  std::string filterError_;       // why the edge filter did not build, once it failed
  std::string glRenderer_;        // the context's, read at the first Prepare
};

}  // namespace gk::sdl
