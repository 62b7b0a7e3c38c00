// LevelManager: the star wallet of the main menu, which the upgrade shop spends. It lives in the
// preference store under "stars" (created with 0 when missing) and is written back every frame,
// so any change reaches the store by the end of the next frame. A badge (on the menu's Upgrades
// button) shows the stars waiting to be spent, and hides while there are none.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace gk {

class LevelManager : public Component {
  GK_COMPONENT(LevelManager)

  Ref<Text> starsText;  // shows the wallet
  int stars = 0;        // the wallet; no bounds
  Ref<GameObject> starsBadge;  // shown while the wallet holds stars; may stay empty
  Ref<Text> starsBadgeText;    // the number on it

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Adds `value` (negative to spend) and redraws the text.
  void ChangeStars(int value);

 private:
  void UpdateStars();
};

}  // namespace gk
