// EnemyPanel: an enemy's overhead panel, a health bar above a row of effect icons. Each enemy
// spawns its own copy hidden and shows it from the first damage or effect on.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/enemies/buff_panel.h"
#include "game/enemies/hp_bar.h"

namespace gk {

class EnemyPanel : public Component {
  GK_COMPONENT(EnemyPanel)

  Ref<gk::HPBar> HPBar;      // the panel's health bar
  Ref<BuffPanel> buffPanel;  // the panel's icon row

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] gk::HPBar* GetHPBar() const { return HPBar.get(); }
  [[nodiscard]] BuffPanel* GetBuffPanel() const { return buffPanel.get(); }
};

}  // namespace gk
