// ShaderProgram: a linked GLSL 330 program with its uniform locations looked up by name.
// Building returns the program or the compiler's message, never a half-made program.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/sdl/gl_handle.h"

namespace gk::sdl {

// The outcome of building a program: `error` is empty on success.
struct ShaderBuild;

class ShaderProgram {
 public:
  ShaderProgram() = default;

  // Compiles and links; `label` names the program in the message when a stage fails.
  [[nodiscard]] static ShaderBuild Build(const std::string& label, const char* vertexSource,
                                         const char* fragmentSource);

  [[nodiscard]] GLuint id() const { return program_.get(); }
  [[nodiscard]] bool valid() const { return static_cast<bool>(program_); }
  void Use() const { glUseProgram(program_.get()); }
  // -1 when the uniform is absent or optimised away (setting -1 is a no-op in GL).
  [[nodiscard]] GLint Uniform(const char* name) const {
    return glGetUniformLocation(program_.get(), name);
  }

 private:
  GlProgram program_;  // the linked program
};

struct ShaderBuild {
  ShaderProgram program;
  std::string error;  // empty on success
};

// Small setters so draw code reads as "set this uniform to that".
void SetUniform(GLint location, const glm::mat4& value);
void SetUniform(GLint location, const glm::vec4& value);
void SetUniform(GLint location, const glm::vec3& value);
void SetUniform(GLint location, const glm::vec2& value);
void SetUniform(GLint location, float value);
void SetUniform(GLint location, int value);

}  // namespace gk::sdl
