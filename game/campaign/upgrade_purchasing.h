// UpgradePurchasing: the upgrade shop. It joins the four tower kinds' entries into one list
// (archer, wizard, mortar, sorcerer), wires each entry's button, tints bought entries and puts
// a price tag on the others; pressing an entry selects it (frame, description, Buy state), and
// Buy pays from the star wallet and stores the purchase in the kind's upgrade record.
//
// A bought entry carries an "Owned" tag where its price was. When Buy cannot act its label says
// why ("Needs 2 more stars", "Already owned"), and a press on it before any choice asks for one.
// The wallet's badge on the Upgrades button asks CanBuyWith whether anything can be bought.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/campaign/level_manager.h"
#include "game/campaign/upgrades_data.h"

namespace gk {

class UpgradePurchasing : public Component {
  GK_COMPONENT(UpgradePurchasing)

  static constexpr int kMaxPerKind = 5;  // one flag per upgrade of a kind
  // The description's words when the shop opens with every upgrade owned.
  static constexpr const char* kAllOwned = "Every upgrade is owned: there is nothing left to buy.";

  // One upgrade on offer.
  struct Upgrade : Reflectable {
    int upgradeId = 0;         // place within its kind, from 1: the flag it sets
    Ref<UpgradesData> data;    // the kind's flags
    Ref<Button> button;        // the entry's button
    int cost = 0;              // price in stars
    bool isPurchased = false;  // bought (stored, or just now)
    std::string description;   // shown when selected

    void Reflect(FieldVisitor& v) override;
  };

  Ref<Image> selectedFrame;              // marks the selected entry
  glm::vec4 purchasedColor{1, 1, 1, 1};  // tint of a bought entry's button
  Ref<Button> buyBtn;                    // calls PurchaseUpgrade
  Ref<LevelManager> levelManager;        // the star wallet
  Ref<Text> descriptionText;             // the selected entry's description
  int selectedButtonIndex = 0;           // index in allUpgrades of the selected entry
  Prefab starsPanel;                     // price tag, with a Text on itself or a child

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;

  // Selects the entry at that index of allUpgrades.
  void TaskOnClick(int buttonIndex);
  // Buys the selected entry.
  void PurchaseUpgrade();
  // What Buy says for the entry at that index with the wallet as it is: "" when it can buy.
  [[nodiscard]] std::string WhyNot(int buttonIndex) const;
  // Whether `stars` would buy some upgrade not owned yet (the shop need not have opened: the
  // kinds' records are read for it).
  [[nodiscard]] bool CanBuyWith(int stars);

  // The entries of one kind, in button order, and their buttons' parent (which carries the
  // kind's UpgradesData).
  std::vector<Upgrade>& upgradesOf(UpgradesData::Type type);
  [[nodiscard]] const std::vector<Upgrade>& upgradesOf(UpgradesData::Type type) const;
  Ref<RectTransform>& buttonsOf(UpgradesData::Type type);
  [[nodiscard]] const Ref<RectTransform>& buttonsOf(UpgradesData::Type type) const;
  [[nodiscard]] const std::vector<Upgrade>& allUpgrades() const { return allUpgrades_; }

 private:
  void Join();
  void WireAndShow();
  void Tint(const Upgrade& entry) const;
  // An owned entry shows as on a later visit: tinted, without its price tag.
  void ShowOwned(std::size_t index);
  // The "Owned" tag on a bought entry's button.
  void AddOwnedTag(const Upgrade& entry);
  // Sets and stores the flag of a kind's upgrade numbered upgradeId.
  static void StoreFlag(UpgradesData& data, int upgradeId);
  // Buy's label: its own word, or why it cannot act.
  void SayOnBuy(const std::string& why);

  std::vector<Upgrade> archerUpgrades_;    // "archerUpgrades" in files
  Ref<RectTransform> archerBtns_;          // "archerBtns"
  std::vector<Upgrade> wizardUpgrades_;    // "wizardUpgrades"
  Ref<RectTransform> wizardBtns_;          // "wizardBtns"
  std::vector<Upgrade> mortarUpgrades_;    // "mortarUpgrades"
  Ref<RectTransform> mortarBtns_;          // "mortarBtns"
  std::vector<Upgrade> sorcererUpgrades_;  // "sorcererUpgrades"
  Ref<RectTransform> sorcererBtns_;        // "sorcererBtns"
  std::vector<Upgrade> allUpgrades_;       // "allUpgrades": the four joined; index = button index
  std::vector<Ref<GameObject>> priceTags_;  // each entry's tag, by index; empty when owned
  Ref<Text> buyLabel_;                      // the text on Buy
  std::string buyWord_;                     // what it says when Buy can act
  int buyWordSize_ = 14;                    // its font size then
  glm::vec2 buyWordShape_{0};               // its width and x offset then
};

}  // namespace gk
