// Context: the out-of-line part of the component registry.
#include "engine/core/context.h"

#include "engine/core/component.h"

namespace gk {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

}  // namespace gk
