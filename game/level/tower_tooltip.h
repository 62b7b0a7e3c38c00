// TowerTooltip: the card over the HUD's tower buttons. Resting the mouse on a button, or
// holding a finger on it for a moment, shows what the kind does at level 1 (damage, interval,
// range and what is special about it), its price, what it is good and bad against, and why
// the button is dimmed when it is. The words come from the HUD's tower templates.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace gk {

class Tower;
class TowerButton;

class TowerTooltip : public Component {
  GK_COMPONENT(TowerTooltip)

  Ref<RectTransform> card;  // the card, on the HUD's canvas; hidden when no button is pointed at
  Ref<Text> title;          // "Archer tower · 50 coins"
  Ref<Text> facts;          // the figures and the role, one line each
  Ref<Text> reason;         // why the button is dimmed, or empty
  float hoverSeconds = 0.3f;  // how long the mouse rests on a button before the card shows
  float pressSeconds = 0.5f;  // how long a finger holds a button before the card shows
  float gap = 10;             // canvas units between the button's top and the card

  void Reflect(FieldVisitor& v) override;
  void Update() override;

  // "Archer tower · 50 coins".
  [[nodiscard]] static std::string Title(const Tower& tower);
  // The kind's figures ("Damage 10 · every 0.8 s · range 3.5"), what is special about its
  // shot, and its role.
  [[nodiscard]] static std::string Facts(const Tower& tower);
  // Why a button of this tower is dimmed with `coins` in hand ("Needs 40 more coins"), or "".
  [[nodiscard]] static std::string DimmedReason(const Tower& tower, int coins);
  // The kind the card describes now, or "".
  [[nodiscard]] const std::string& shownKind() const { return shownKind_; }

 private:
  // The button the mouse or a finger is on, or nullptr.
  [[nodiscard]] TowerButton* ButtonUnderPointer(bool& touch) const;
  void Show(TowerButton* button);

  Ref<TowerButton> under_;  // the button pointed at, and since when
  double underSince_ = 0;
  std::string shownKind_;
};

}  // namespace gk
