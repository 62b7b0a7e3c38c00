// GlHandle: a move-only owner of one OpenGL object name (buffer, vertex array, texture,
// framebuffer, renderbuffer, shader program). The name is deleted when the owner goes, so GL
// objects follow C++ lifetimes and nothing leaks when a build step fails half-way.
#pragma once

#include <utility>

#include "engine/sdl/gl.h"

namespace gk::sdl {

enum class GlKind { kBuffer, kVertexArray, kTexture, kFramebuffer, kRenderbuffer, kProgram };

template <GlKind Kind>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(GLuint name) : name_(name) {}
  GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;
  ~GlHandle() { Reset(); }

  // Makes a fresh object of this kind (not for programs, which glCreateProgram makes).
  [[nodiscard]] static GlHandle Generate() {
    GLuint name = 0;
    if constexpr (Kind == GlKind::kBuffer) glGenBuffers(1, &name);
    if constexpr (Kind == GlKind::kVertexArray) glGenVertexArrays(1, &name);
    if constexpr (Kind == GlKind::kTexture) glGenTextures(1, &name);
    if constexpr (Kind == GlKind::kFramebuffer) glGenFramebuffers(1, &name);
    if constexpr (Kind == GlKind::kRenderbuffer) glGenRenderbuffers(1, &name);
    if constexpr (Kind == GlKind::kProgram) name = glCreateProgram();
    return GlHandle(name);
  }

  [[nodiscard]] GLuint get() const { return name_; }
  [[nodiscard]] explicit operator bool() const { return name_ != 0; }

  void Reset() {
    if (name_ == 0) return;
    if constexpr (Kind == GlKind::kBuffer) glDeleteBuffers(1, &name_);
    if constexpr (Kind == GlKind::kVertexArray) glDeleteVertexArrays(1, &name_);
    if constexpr (Kind == GlKind::kTexture) glDeleteTextures(1, &name_);
    if constexpr (Kind == GlKind::kFramebuffer) glDeleteFramebuffers(1, &name_);
    if constexpr (Kind == GlKind::kRenderbuffer) glDeleteRenderbuffers(1, &name_);
    if constexpr (Kind == GlKind::kProgram) glDeleteProgram(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;  // 0 means "owns nothing", as in GL itself
};

using GlBuffer = GlHandle<GlKind::kBuffer>;
using GlVertexArray = GlHandle<GlKind::kVertexArray>;
using GlTexture = GlHandle<GlKind::kTexture>;
using GlFramebuffer = GlHandle<GlKind::kFramebuffer>;
using GlRenderbuffer = GlHandle<GlKind::kRenderbuffer>;
using GlProgram = GlHandle<GlKind::kProgram>;

}  // namespace gk::sdl
