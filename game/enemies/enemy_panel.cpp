// EnemyPanel: the references to the panel's bar and icon row.
#include "game/enemies/enemy_panel.h"

namespace gk {

void EnemyPanel::Reflect(FieldVisitor& v) {
  GK_FIELD(v, HPBar);
  GK_FIELD(v, buffPanel);
}

}  // namespace gk
