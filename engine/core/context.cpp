// Context: the out-of-line part of the component registry, and the services' type slots.
#include "engine/core/context.h"

#include <atomic>

#include "engine/core/component.h"

namespace gk {

std::size_t NextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

}  // namespace gk
