// ShaderProgram: compile, link, and report what the GLSL compiler said.
#include "engine/sdl/shader_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace gk::sdl {
namespace {

// Compiles one stage; returns 0 and fills `error` on failure.
GLuint CompileStage(GLenum stage, const char* source, const std::string& label,
                    std::string& error) {
  GLuint shader = glCreateShader(stage);
  // A null length array tells GL that the source is null-terminated.
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // Zero-filling keeps the text valid when the driver writes no log, and a message longer than the
  // buffer is cut at 2047 characters.
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = label + (stage == GL_VERTEX_SHADER ? ": vertex stage: " : ": fragment stage: ") + log;
  // The failed shader object is released here because the caller receives only 0, a value GL never
  // uses for a real shader.
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderBuild ShaderProgram::Build(const std::string& label, const char* vertexSource,
                                 const char* fragmentSource) {
  ShaderBuild out;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, label, out.error);
  if (vs == 0) return out;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, label, out.error);
  if (fs == 0) {
    // Nothing owns the raw vertex shader id yet, so this early exit has to delete it.
    glDeleteShader(vs);
    return out;
  }
  GlProgram program = GlProgram::Generate();
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // The program keeps the stages it needs; the shader objects can go now.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
    out.error = label + ": link: " + log;
    return out;
  }
  // The program is moved in only after a successful link, so each failure path returns a default
  // ShaderProgram beside its message.
  out.program.program_ = std::move(program);
  return out;
}

// The setters write to the program currently in use, so call Use() first. GL_FALSE means no
// transpose, since glm already stores matrices column by column as GL expects.
void SetUniform(GLint location, const glm::mat4& value) {
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void SetUniform(GLint location, const glm::vec4& value) {
  glUniform4fv(location, 1, glm::value_ptr(value));
}
void SetUniform(GLint location, const glm::vec3& value) {
  glUniform3fv(location, 1, glm::value_ptr(value));
}
void SetUniform(GLint location, const glm::vec2& value) {
  glUniform2fv(location, 1, glm::value_ptr(value));
}
void SetUniform(GLint location, float value) { glUniform1f(location, value); }
void SetUniform(GLint location, int value) { glUniform1i(location, value); }

}  // namespace gk::sdl
