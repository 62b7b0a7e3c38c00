// LevelManager: the star wallet of the main menu, which the upgrade shop spends. It lives in the
// preference store under "stars" (created with 0 when missing) and is written back every frame,
// so any change reaches the store by the end of the next frame. A badge (on the menu's Upgrades
// button) shows the stars waiting to be spent while they would buy something in the shop: it
// hides while there are none, and while every upgrade they could pay for is owned already.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace gk {

class UpgradePurchasing;

class LevelManager : public Component {
  GK_COMPONENT(LevelManager)

  Ref<Text> starsText;  // shows the wallet
  int stars = 0;        // the wallet; no bounds
  Ref<GameObject> starsBadge;  // shown while the wallet holds stars; may stay empty
  Ref<Text> starsBadgeText;    // the number on it
  Ref<UpgradePurchasing> shop;  // what the stars buy; without it the badge shows any stars

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  // Adds `value` (negative to spend) and redraws the text.
  void ChangeStars(int value);
  // Shows or hides the badge as the wallet and the shop stand (the shop calls it after a buy).
  void ShowBadge();

 private:
  void UpdateStars();
};

}  // namespace gk
