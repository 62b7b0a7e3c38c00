// The overhead panel's parts: the panel, its health bar, its icon row and one icon.
#include "game/enemies/enemy_panel.h"

#include "engine/core/scene.h"
#include "game/enemies/buff_ui.h"

namespace gk {

void EnemyPanel::Reflect(FieldVisitor& v) {
  GK_FIELD(v, HPBar);
  GK_FIELD(v, buffPanel);
}

void HPBar::Reflect(FieldVisitor&) {}
void HPBar::SetInitialValue(float) {}
void HPBar::SetValue(float) {}
float HPBar::value() const { return 0; }

GameObject* BuffPanel::AddBuff(const Prefab& icon) {
  return Instantiate(icon, transform().position(), transform().rotation(), &transform());
}

void BuffPanel::RemoveBuff(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= transform().childCount()) return;
  Destroy(&transform().GetChild(static_cast<std::size_t>(id))->gameObject());
}

void BuffUI::Reflect(FieldVisitor&) {}
void BuffUI::SetImage(const std::string&) {}

}  // namespace gk
