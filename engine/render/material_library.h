// MaterialLibrary: the run's shared materials by name. Renderers name their material in scene
// and template files; a scene's MaterialPalette defines the colours, and a material no palette
// defines is made by the first renderer (or code) that names it, in its colour; everyone after
// shares that one. Materials live for the whole run, so pointers to them stay
// valid across scene switches (and a colour set by code stays set, as with shared assets).
#pragma once

#include <deque>
#include <glm/vec4.hpp>
#include <string>

#include "engine/render/material.h"

namespace gk {

class Context;

class MaterialLibrary {
 public:
  // The name of the material that renderers without a named one are grouped under.
  static constexpr const char* kDefaultName = "Default";

  MaterialLibrary();
  MaterialLibrary(const MaterialLibrary&) = delete;
  MaterialLibrary& operator=(const MaterialLibrary&) = delete;

  // The run's library: the one in the context, else a new one put there.
  static MaterialLibrary& Of(Context& context);

  // The material of that name, or nullptr.
  [[nodiscard]] Material* Find(const std::string& name);
  // The material of that name; made with `color` when there is none yet.
  Material& Acquire(const std::string& name, const glm::vec4& color = {1, 1, 1, 1});
  // Makes or overwrites the material of that name with this colour.
  Material& Define(const std::string& name, const glm::vec4& color);
  [[nodiscard]] Material& defaultMaterial() { return *default_; }
  [[nodiscard]] std::size_t size() const { return materials_.size(); }

 private:
  std::deque<Material> materials_;  // stable addresses; in order of creation
  Material* default_ = nullptr;     // the "Default" entry of materials_
};

}  // namespace gk
