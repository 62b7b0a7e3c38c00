// Buff: the base of the status effects. A copy of an effect template lives under the enemy it
// acts on, shows an icon in the enemy's effect row, acts every frame for its duration on the
// scaled clock, and then removes itself and its icon.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/enemies/enemy.h"

namespace gk {

class Buff : public Component {
 public:
  int id = 0;             // kind of the effect; an enemy carries one active effect per id
  Prefab bufItemUI;       // the icon template
  Ref<Enemy> victim;      // the enemy acted on, set when applied
  float duration = 1;     // seconds still to run, on the scaled clock
  bool isActive = false;  // true once applied; an inactive effect does nothing

  void Reflect(FieldVisitor& v) override;

  [[nodiscard]] int buffId() const { return id; }
  void SetVictim(Enemy* enemy) { victim = enemy; }
  // Puts a copy of the icon template into the victim's effect row.
  void AddItemInBuffPanel();
  void RemoveItemInBuffPanel();
  void Activate();
  // Forgets the effect in the victim, removes the effect's object and its icon.
  void Deactivate();
  // The kind's action on the victim.
  virtual void Influence() = 0;
  // A second copy of the same id met this running effect: a kind that stacks takes it in and
  // says so; the rest ignore it (one active effect per id, not renewed).
  virtual bool Restack() { return false; }

 protected:
  Buff() = default;
  Buff(const Buff&) = default;

  Ref<GameObject> icon_;  // the icon copy in the victim's effect row
};

}  // namespace gk
