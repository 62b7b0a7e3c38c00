// GlStateGuard: save on construction, restore on destruction.
#include "engine/sdl/gl_state_guard.h"

namespace gk::sdl {
namespace {

// Copies a fixed set of GL state into members on construction and writes the same set back on
// destruction, so a pass can change it freely in between. The context that was current at
// construction must be current again at destruction. Nested guards unwind in reverse order, so the
// outermost one has the last word. State outside the set, such as texture bindings, is left as the
// pass leaves it; covering more takes a field, a read and a write.
void SetCapability(GLenum cap, GLboolean on) {
  if (on) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

}  // namespace

GlStateGuard::GlStateGuard() {
  glGetIntegerv(GL_VIEWPORT, viewport_);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer_);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
  glGetIntegerv(GL_FRONT_FACE, &frontFace_);
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode_);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
  blend_ = glIsEnabled(GL_BLEND);
  depthTest_ = glIsEnabled(GL_DEPTH_TEST);
  cullFace_ = glIsEnabled(GL_CULL_FACE);
  scissorTest_ = glIsEnabled(GL_SCISSOR_TEST);
  multisample_ = glIsEnabled(GL_MULTISAMPLE);
  polygonOffsetFill_ = glIsEnabled(GL_POLYGON_OFFSET_FILL);
}

GlStateGuard::~GlStateGuard() {
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  // Draw and read targets go back separately, since binding GL_FRAMEBUFFER would set both to one
  // object.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
  glUseProgram(static_cast<GLuint>(program_));
  glBindVertexArray(static_cast<GLuint>(vertexArray_));
  // The GL_ARRAY_BUFFER binding is not part of a vertex array, so the bind above does not bring it
  // back.
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
  glActiveTexture(static_cast<GLenum>(activeTexture_));
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                      static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
  glFrontFace(static_cast<GLenum>(frontFace_));
  glCullFace(static_cast<GLenum>(cullFaceMode_));
  glDepthMask(depthMask_);
  SetCapability(GL_BLEND, blend_);
  SetCapability(GL_DEPTH_TEST, depthTest_);
  SetCapability(GL_CULL_FACE, cullFace_);
  SetCapability(GL_SCISSOR_TEST, scissorTest_);
  SetCapability(GL_MULTISAMPLE, multisample_);
  SetCapability(GL_POLYGON_OFFSET_FILL, polygonOffsetFill_);
}

}  // namespace gk::sdl
