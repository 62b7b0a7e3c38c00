// BuffPanel: adding and removing icons by position in the row.
#include "game/enemies/buff_panel.h"

#include "engine/core/scene.h"

namespace gk {

GameObject* BuffPanel::AddBuff(const Prefab& icon) {
  if (!icon) return nullptr;
  return Instantiate(icon, transform().position(), transform().rotation(), &transform());
}

void BuffPanel::RemoveBuff(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= transform().childCount()) return;
  Destroy(&transform().GetChild(static_cast<std::size_t>(id))->gameObject());
}

}  // namespace gk
