// Buff: applying an effect's icon and ending an effect.
#include "game/enemies/buff.h"

namespace gk {

void Buff::Reflect(FieldVisitor& v) {
  GK_FIELD(v, id);
  GK_FIELD(v, bufItemUI);
  GK_FIELD(v, duration);
  GK_FIELD(v, isActive);
}

void Buff::AddItemInBuffPanel() {}
void Buff::RemoveItemInBuffPanel() {}
void Buff::Activate() {}
void Buff::Deactivate() {}

}  // namespace gk
