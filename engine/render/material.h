// Material: how a surface looks: a colour (with alpha: below 1 draws translucent), an
// emission colour added on top of the lighting, and an unlit flag (colour as is, no light).
// Shared materials live in the run's MaterialLibrary and are named; changing one changes
// every renderer that shares it. A renderer's instance copy (MeshRenderer::material()) is
// its own.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace gk {

class Material {
 public:
  Material() = default;
  Material(std::string name, const glm::vec4& color) : name_(std::move(name)), color_(color) {}

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }
  [[nodiscard]] const glm::vec3& emission() const { return emission_; }
  void SetEmission(const glm::vec3& emission) { emission_ = emission; }
  [[nodiscard]] bool unlit() const { return unlit_; }
  void SetUnlit(bool unlit) { unlit_ = unlit; }
  [[nodiscard]] bool translucent() const { return color_.a < 1.0f; }

  // The shared material this one was copied from, for grouping; nullptr for a shared one.
  [[nodiscard]] const Material* source() const { return source_; }

  // A copy named "<name> (Instance)" that remembers where it came from.
  [[nodiscard]] Material MakeInstance() const;

 private:
  std::string name_;                  // the library name, or "<name> (Instance)"
  glm::vec4 color_{1, 1, 1, 1};       // linear RGBA; alpha below 1 is translucent
  glm::vec3 emission_{0, 0, 0};       // added after lighting
  bool unlit_ = false;                // drawn in its colour alone, ignoring lights
  const Material* source_ = nullptr;  // the shared material of an instance copy
};

}  // namespace gk
