// GlStateGuard: saves the GL state a drawing pass changes and puts it back when it goes out of
// scope, so the renderer, the UI painter and ImGui's backend never see each other's leftovers.
#pragma once

#include "engine/sdl/gl.h"

namespace gk::sdl {

class GlStateGuard {
 public:
  GlStateGuard();
  GlStateGuard(const GlStateGuard&) = delete;
  GlStateGuard& operator=(const GlStateGuard&) = delete;
  ~GlStateGuard();

 private:
  GLint viewport_[4] = {};     // x, y, width, height
  GLint drawFramebuffer_ = 0;  // bound for drawing
  GLint readFramebuffer_ = 0;  // bound for reading (blits)
  GLint program_ = 0;          // current program
  GLint vertexArray_ = 0;      // bound vertex array
  GLint arrayBuffer_ = 0;      // bound GL_ARRAY_BUFFER
  GLint activeTexture_ = 0;    // texture unit
  GLint blendSrcRgb_ = 0;      // blend factors
  GLint blendDstRgb_ = 0;
  GLint blendSrcAlpha_ = 0;
  GLint blendDstAlpha_ = 0;
  GLint frontFace_ = GL_CCW;       // winding of a front face
  GLint cullFaceMode_ = GL_BACK;   // which faces culling drops
  GLboolean depthMask_ = GL_TRUE;  // depth writes
  GLboolean blend_ = GL_FALSE;     // capabilities
  GLboolean depthTest_ = GL_FALSE;
  GLboolean cullFace_ = GL_FALSE;
  GLboolean scissorTest_ = GL_FALSE;
  GLboolean multisample_ = GL_TRUE;
  GLboolean polygonOffsetFill_ = GL_FALSE;
};

}  // namespace gk::sdl
