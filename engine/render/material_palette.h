// MaterialPalette: a scene's own definitions of shared materials. When it wakes it sets every
// listed material of the run's MaterialLibrary to its colour, emission and unlit flag, making
// the material first if no renderer has named it yet. Renderers point at the library's
// material itself, so the order in which the palette and the renderers wake does not matter,
// and each scene that brings a palette gets its colours back on every load (a colour that
// code changed during the previous level is reset).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace gk {

struct MaterialEntry : Reflectable {
  std::string name;             // the library name renderers use
  glm::vec4 color{1, 1, 1, 1};  // alpha below 1 draws translucent
  glm::vec3 emission{0, 0, 0};  // added after lighting
  bool unlit = false;           // colour as is, no lighting

  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, name);
    GK_FIELD(v, color);
    GK_FIELD(v, emission);
    GK_FIELD(v, unlit);
  }
};

class MaterialPalette : public Component {
  GK_COMPONENT(MaterialPalette)

  std::vector<MaterialEntry> materials;  // applied in order; a later entry of a name wins

  void Reflect(FieldVisitor& v) override { GK_FIELD(v, materials); }
  void Awake() override;
};

}  // namespace gk
