// MaterialLibrary: shared materials by name.
#include "engine/render/material_library.h"

#include "engine/core/context.h"

namespace gk {

MaterialLibrary::MaterialLibrary() {
  default_ = &materials_.emplace_back(kDefaultName, glm::vec4(1, 1, 1, 1));
}

MaterialLibrary& MaterialLibrary::Of(Context& context) {
  if (MaterialLibrary* m = context.Find<MaterialLibrary>()) return *m;
  return context.Own<MaterialLibrary>();
}

Material* MaterialLibrary::Find(const std::string& name) {
  // Linear: a run names a few dozen materials, and renderers resolve theirs once.
  for (Material& m : materials_) {
    if (m.name() == name) return &m;
  }
  return nullptr;
}

Material& MaterialLibrary::Acquire(const std::string& name, const glm::vec4& color) {
  if (Material* m = Find(name)) return *m;
  return materials_.emplace_back(name, color);
}

Material& MaterialLibrary::Define(const std::string& name, const glm::vec4& color) {
  Material& m = Acquire(name, color);
  m.SetColor(color);
  return m;
}

}  // namespace gk
