// TowerEditing: the published placement tool, emptied when its component goes.
#include "game/level/tower_editing.h"

#include "engine/core/component.h"

namespace gk {

namespace {
struct Published {
  TowerEditing* tool = nullptr;  // valid while owner is
  Ref<Component> owner;          // the component behind it
};
Published& Slot() {
  static Published slot;
  return slot;
}
}  // namespace

TowerEditing* TowerEditing::Current() {
  Published& p = Slot();
  return p.owner ? p.tool : nullptr;
}

void TowerEditing::SetCurrent(TowerEditing* tool, Component* owner) {
  Slot().tool = tool;
  Slot().owner = owner;
}

}  // namespace gk
