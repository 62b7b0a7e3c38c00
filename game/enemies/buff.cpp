// Buff: applying an effect's icon and ending an effect.
#include "game/enemies/buff.h"

#include "engine/core/scene.h"
#include "game/enemies/buff_panel.h"

namespace gk {

void Buff::Reflect(FieldVisitor& v) {
  GK_FIELD(v, id);
  GK_FIELD(v, bufItemUI);
  GK_FIELD(v, duration);
  GK_FIELD(v, isActive);
}

// Without a victim, an icon template or a row the effect runs on with no icon.
void Buff::AddItemInBuffPanel() {
  if (!victim || !bufItemUI) return;
  BuffPanel* row = victim->GetBuffPanel();
  if (!row) return;
  icon_ = row->AddBuff(bufItemUI);
}

void Buff::RemoveItemInBuffPanel() {
  if (icon_) Destroy(icon_.get());
}

void Buff::Activate() {
  AddItemInBuffPanel();
  isActive = true;
}

void Buff::Deactivate() {
  // First the victim drops its pointer to this effect, as its object goes next; the same id can
  // then be applied anew.
  if (victim) victim->RemoveBuff(*this);
  Destroy(gameObject());
  RemoveItemInBuffPanel();
  isActive = false;
}

}  // namespace gk
