// One line per game component, sorted by folder, then by name.
#include "game/register_components.h"

#include "engine/core/context.h"
#include "game/enemies/buff_panel.h"
#include "game/enemies/buff_ui.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_panel.h"
#include "game/enemies/hp_bar.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/ui_controller.h"

namespace gk {

void RegisterGameComponents(Context& context) {
  ComponentRegistry& r = context.components();
  r.Add<BuffPanel>();
  r.Add<BuffUI>();
  r.Add<Enemy>();
  r.Add<EnemyPanel>();
  r.Add<HPBar>();
  r.Add<Poison>();
  r.Add<Weakness>();
  r.Add<EnemyFactory>();
  r.Add<GameManager>();
  r.Add<HudButton>();
  r.Add<UIController>();
}

}  // namespace gk
