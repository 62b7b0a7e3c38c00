// Prefab: a reference to a template (a stored object tree that Instantiate copies). Scene and
// template files write it as "$TemplateName"; the engine resolves it when the file loads.
#pragma once

#include <string>

namespace gk {

class GameObject;

struct Prefab {
  std::string name;                    // the template's name, as files write it
  const GameObject* root = nullptr;    // owned by the template library; lives for the run

  [[nodiscard]] bool empty() const { return root == nullptr; }
  explicit operator bool() const { return root != nullptr; }
};

}  // namespace gk
