// BuffPanel: the row of status-effect icons under an enemy's health bar; the icons are its
// children, laid out in child order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"

namespace gk {

class BuffPanel : public Component {
  GK_COMPONENT(BuffPanel)

  // Spawns a copy of the icon template as the row's last child.
  GameObject* AddBuff(const Prefab& icon);
  // Destroys the row's child at position `id`, counting from 0.
  void RemoveBuff(int id);
};

}  // namespace gk
