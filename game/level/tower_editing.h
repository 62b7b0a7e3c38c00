// TowerEditing: what the HUD's tower edit panel asks of the placement tool: the selected
// tower, and its upgrade and removal. The placement tool implements it and publishes itself
// through SetCurrent; the HUD does nothing with the edit buttons while nobody is published.
#pragma once

#include "engine/core/ref.h"

namespace gk {

class Component;

class TowerEditing {
 public:
  virtual ~TowerEditing() = default;
  // The tower the player selected last, or nullptr (none yet, or it is gone).
  [[nodiscard]] virtual Component* SelectedTower() const = 0;
  virtual void RemoveTower() = 0;
  virtual void UpgradeTower() = 0;

  // The level's placement tool, or nullptr. REQUIRES: `owner` is the component that
  // implements `tool`, so the entry empties when it goes.
  [[nodiscard]] static TowerEditing* Current();
  static void SetCurrent(TowerEditing* tool, Component* owner);
};

}  // namespace gk
