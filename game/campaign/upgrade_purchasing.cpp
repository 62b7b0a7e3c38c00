// UpgradePurchasing: building the shop, selecting an entry and buying it.
#include "game/campaign/upgrade_purchasing.h"

#include <algorithm>
#include <cstdio>
#include <utility>  // Required for: std::as_const

#include "engine/core/scene.h"
#include "game/campaign/menu_label.h"

namespace gk {

namespace {
// This order sets the order of the joined list, and so each entry's button index. kKindNames runs
// parallel to it, and CheckLoaded reads both with the same index.
constexpr UpgradesData::Type kKinds[] = {UpgradesData::Type::Archer, UpgradesData::Type::Wizard,
                                         UpgradesData::Type::Mortar, UpgradesData::Type::Sorcerer};
constexpr const char* kKindNames[] = {"archer", "wizard", "mortar", "sorcerer"};
}  // namespace

void UpgradePurchasing::Upgrade::Reflect(FieldVisitor& v) {
  GK_FIELD(v, upgradeId);
  GK_FIELD(v, data);
  GK_FIELD(v, button);
  GK_FIELD(v, cost);
  GK_FIELD(v, isPurchased);
  GK_FIELD(v, description);
}

void UpgradePurchasing::Reflect(FieldVisitor& v) {
  GK_FIELD(v, selectedFrame);
  GK_FIELD(v, purchasedColor);
  GK_FIELD(v, buyBtn);
  GK_FIELD(v, levelManager);
  GK_FIELD(v, descriptionText);
  GK_FIELD(v, selectedButtonIndex);
  GK_FIELD(v, starsPanel);
  // The names are given by hand so that files carry them without the members' trailing underscore.
  Visit(v, "archerUpgrades", archerUpgrades_);
  Visit(v, "archerBtns", archerBtns_);
  Visit(v, "wizardUpgrades", wizardUpgrades_);
  Visit(v, "wizardBtns", wizardBtns_);
  Visit(v, "mortarUpgrades", mortarUpgrades_);
  Visit(v, "mortarBtns", mortarBtns_);
  Visit(v, "sorcererUpgrades", sorcererUpgrades_);
  Visit(v, "sorcererBtns", sorcererBtns_);
  Visit(v, "allUpgrades", allUpgrades_);
}

// Archer is the default case, so a value outside the four kinds also yields the archer list.
const std::vector<UpgradePurchasing::Upgrade>& UpgradePurchasing::upgradesOf(
    UpgradesData::Type type) const {
  switch (type) {
    case UpgradesData::Type::Wizard:
      return wizardUpgrades_;
    case UpgradesData::Type::Mortar:
      return mortarUpgrades_;
    case UpgradesData::Type::Sorcerer:
      return sorcererUpgrades_;
    default:
      return archerUpgrades_;
  }
}

std::vector<UpgradePurchasing::Upgrade>& UpgradePurchasing::upgradesOf(UpgradesData::Type type) {
  // Shares the const overload's switch; the cast only takes off the const that as_const put on.
  return const_cast<std::vector<Upgrade>&>(std::as_const(*this).upgradesOf(type));
}

const Ref<RectTransform>& UpgradePurchasing::buttonsOf(UpgradesData::Type type) const {
  switch (type) {
    case UpgradesData::Type::Wizard:
      return wizardBtns_;
    case UpgradesData::Type::Mortar:
      return mortarBtns_;
    case UpgradesData::Type::Sorcerer:
      return sorcererBtns_;
    default:
      return archerBtns_;
  }
}

Ref<RectTransform>& UpgradePurchasing::buttonsOf(UpgradesData::Type type) {
  return const_cast<Ref<RectTransform>&>(std::as_const(*this).buttonsOf(type));
}

// Goes through the kinds in order and returns the first problem found. An empty text means the
// shop can be used.
std::string UpgradePurchasing::CheckLoaded() const {
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& entries = upgradesOf(kKinds[k]);
    const RectTransform* parent = buttonsOf(kKinds[k]).get();
    const std::string kind = kKindNames[k];
    // The limit matches StoreFlag, which has a flag for ids 1 to 5 only.
    if (entries.size() > kMaxPerKind) {
      return "field \"" + kind +
             "Upgrades\": at most 5 upgrades per tower kind (one flag each), got " +
             std::to_string(entries.size());
    }
    // A kind without entries needs no buttons' parent, so the checks below are skipped for it.
    if (entries.empty()) continue;
    if (!parent) return "field \"" + kind + "Btns\": the " + kind + " buttons' parent is needed";
    // Entries pair with children by position, so spare children are allowed but missing ones are
    // not.
    if (parent->transform().childCount() < entries.size()) {
      return "field \"" + kind + "Btns\": " + std::to_string(entries.size()) + " upgrades but " +
             std::to_string(parent->transform().childCount()) + " buttons";
    }
    if (!parent->GetComponent<UpgradesData>()) {
      return "field \"" + kind + "Btns\": the buttons' parent carries no UpgradesData";
    }
  }
  if (!levelManager) return "field \"levelManager\": the shop needs the star wallet";
  return {};
}

void UpgradePurchasing::Start() {
  Join();
  // Needs the list Join has just built, and sets isPurchased from the stored flags, which the
  // check for a fully owned shop reads next.
  WireAndShow();
  // Nothing left to choose: the shop says so rather than asking for a choice.
  const bool allOwned =
      !allUpgrades_.empty() && std::all_of(allUpgrades_.begin(), allUpgrades_.end(),
                                           [](const Upgrade& u) { return u.isPurchased; });
  if (allOwned && descriptionText) descriptionText->text = kAllOwned;
  if (!buyBtn) return;
  buyLabel_ = buyBtn->gameObject()->GetComponentInChildren<Text>(true);
  if (buyLabel_) {
    // Buy's own word, size and shape are saved here, before SayOnBuy first replaces them; it puts
    // these values back when there is no reason to show.
    buyWord_ = buyLabel_->text;
    buyWordSize_ = buyLabel_->fontSize;
    if (const auto* rect = buyLabel_->GetComponent<RectTransform>())
      buyWordShape_ = {rect->sizeDelta.x, rect->anchoredPosition.x};
  }
  buyBtn->onRefusedClick.AddListener([this] {
    // The index starts at 0, which is a valid entry, so it cannot show by itself that the player
    // chose something. The frame, which TaskOnClick turns on, tells that; without a frame the
    // index alone decides.
    const bool chosen = selectedButtonIndex >= 0 &&
                        selectedButtonIndex < static_cast<int>(allUpgrades_.size()) &&
                        (!selectedFrame || selectedFrame->gameObject()->activeSelf());
    SayOnBuy(chosen ? WhyNot(selectedButtonIndex) : "Choose an upgrade first");
  });
}

// Ownership is tested before the price, so an owned entry never asks for stars. A cost of 5 with 3
// in the wallet gives "Needs 2 more stars", and with 4 "Needs 1 more star". An index out of range
// gives "", and a missing levelManager counts as an empty wallet.
std::string UpgradePurchasing::WhyNot(int buttonIndex) const {
  if (buttonIndex < 0 || buttonIndex >= static_cast<int>(allUpgrades_.size())) return {};
  const Upgrade& entry = allUpgrades_[static_cast<std::size_t>(buttonIndex)];
  if (entry.isPurchased) return "Already owned";
  const int wallet = levelManager ? levelManager->stars : 0;
  if (wallet >= entry.cost) return {};
  const int more = entry.cost - wallet;
  return "Needs " + std::to_string(more) + (more == 1 ? " more star" : " more stars");
}

// Reads the kinds' own lists and flags instead of allUpgrades_, which stays empty until Start has
// run.
bool UpgradePurchasing::CanBuyWith(int stars) {
  for (UpgradesData::Type kind : kKinds) {
    RectTransform* parent = buttonsOf(kind).get();
    UpgradesData* flags = parent ? parent->GetComponent<UpgradesData>() : nullptr;
    if (!flags) continue;  // refused by CheckLoaded when the kind has entries
    // The record has to be loaded before IsUp is asked, since the shop may not have opened yet.
    flags->LoadOnce();
    const std::vector<Upgrade>& entries = upgradesOf(kind);
    for (std::size_t j = 0; j < entries.size(); ++j) {
      // Flags count from 1 and entries from 0, so entry 0 asks for flag 1. A price equal to
      // `stars` is affordable.
      if (!flags->IsUp(static_cast<int>(j) + 1) && entries[j].cost <= stars) return true;
    }
  }
  return false;
}

void UpgradePurchasing::SayOnBuy(const std::string& why) {
  Text* label = buyLabel_.get();
  if (!label) return;
  label->text = why.empty() ? buyWord_ : why;
  // A reason takes the button's whole width, in a smaller hand, without Buy's icon.
  auto* rect = label->GetComponent<RectTransform>();
  const auto* button = buyBtn ? buyBtn->GetComponent<RectTransform>() : nullptr;
  if (!rect || !button) return;
  const bool reason = !why.empty();
  // A reason on a button 160 wide gets 144 and no x offset. Otherwise the saved shape returns: x
  // of buyWordShape_ is the width, and y is the horizontal offset.
  rect->sizeDelta.x = reason ? button->sizeDelta.x - 16 : buyWordShape_.x;
  rect->anchoredPosition.x = reason ? 0 : buyWordShape_.y;
  // The cap only shrinks: a label of size 28 drops to 20 for a reason, and one of 14 stays at 14.
  label->fontSize = reason ? std::min(buyWordSize_, 20) : buyWordSize_;
  Transform& buy = buyBtn->transform();
  for (std::size_t i = 0; i < buy.childCount(); ++i) {
    GameObject& child = buy.GetChild(i)->gameObject();
    // Direct children with an Image are hidden while a reason shows and shown again with the Buy
    // word. The label is left out so that it cannot hide itself.
    if (&child != label->gameObject() && child.GetComponent<Image>()) child.SetActive(!reason);
  }
}

void UpgradePurchasing::AddOwnedTag(const Upgrade& entry) {
  if (!entry.button) return;
  LabelShape shape;
  // Anchor and pivot are the same edge point, so the y offset of 4 is the gap between the tag's
  // edge and the button's.
  shape.anchor = {0.5f, 0};
  shape.pivot = {0.5f, 0};
  shape.at = {0, 4};
  shape.size = {46, 18};
  shape.back = {0.06f, 0.3f, 0.12f, 0.9f};
  shape.fontSize = 12;
  AddMenuLabel(scene(), entry.button->transform(), "OwnedTag", "Owned", shape);
}

// Flattens the four lists into one and links each entry to its button and flags. With 3 archer and
// 2 wizard entries, the second wizard entry has upgradeId 2 and index 4.
void UpgradePurchasing::Join() {
  // Built once; starting from an empty list keeps every index equal to its button's.
  allUpgrades_.clear();
  for (UpgradesData::Type kind : kKinds) {
    std::vector<Upgrade>& entries = upgradesOf(kind);
    RectTransform* parent = buttonsOf(kind).get();
    for (std::size_t j = 0; j < entries.size(); ++j) {
      Upgrade& entry = entries[j];
      // Set from the position, replacing whatever the file held, because the id picks the flag and
      // must follow the button order.
      entry.upgradeId = static_cast<int>(j) + 1;
      entry.data = parent ? parent->GetComponent<UpgradesData>() : nullptr;
      Transform* child = parent && j < parent->transform().childCount()
                             ? parent->transform().GetChild(j)
                             : nullptr;
      entry.button = child ? child->gameObject().GetComponent<Button>() : nullptr;
      // Stores a copy, so it comes after the fields are filled in. From here on, isPurchased is
      // kept up to date in allUpgrades_ only, not in the kind's list.
      allUpgrades_.push_back(entry);
    }
  }
}

void UpgradePurchasing::WireAndShow() {
  // One slot for each entry, owned ones included, so a tag's index is its entry's index. A slot
  // without a tag stays empty.
  priceTags_.assign(allUpgrades_.size(), Ref<GameObject>());
  for (std::size_t k = 0; k < allUpgrades_.size(); ++k) {
    Upgrade& entry = allUpgrades_[k];
    if (!entry.button) {
      std::fprintf(stderr, "gridkeep: upgrade %zu of the shop has no button; it cannot be bought\n",
                   k);
      continue;
    }
    const int index = static_cast<int>(k);
    // The listener keeps the index by value; TaskOnClick uses it to look the entry up again in
    // allUpgrades_.
    entry.button->onClick.AddListener([this, index] { TaskOnClick(index); });
    entry.isPurchased = entry.data && entry.data->IsUp(entry.upgradeId);
    if (entry.isPurchased) {
      Tint(entry);
      AddOwnedTag(entry);
      continue;
    }
    if (!starsPanel) continue;
    GameObject* tag =
        Instantiate(starsPanel, glm::vec3(0), glm::quat(1, 0, 0, 0), &entry.button->transform());
    // Puts the tag at the button's own origin once it is parented there.
    tag->transform().SetLocalPosition(glm::vec3(0));
    priceTags_[k] = tag;
    if (Text* text = tag->GetComponentInChildren<Text>(true))
      text->text = std::to_string(entry.cost);
  }
}

void UpgradePurchasing::Tint(const Upgrade& entry) const {
  if (!entry.button) return;
  Image* image = entry.button->GetComponent<Image>();
  // Falls back to the button's target graphic when its object has no Image. The cast gives null
  // for another kind of graphic, and then nothing is tinted.
  if (!image) image = dynamic_cast<Image*>(entry.button->targetGraphic.get());
  if (image) image->color = purchasedColor;
}

// Brings an entry bought during this visit to the look WireAndShow gives one that was owned at the
// start.
void UpgradePurchasing::ShowOwned(std::size_t index) {
  if (index >= allUpgrades_.size()) return;
  Tint(allUpgrades_[index]);
  AddOwnedTag(allUpgrades_[index]);
  if (index < priceTags_.size() && priceTags_[index]) {
    Destroy(priceTags_[index].get());
    // Cleared along with the destruction, so the slot no longer refers to the tag.
    priceTags_[index] = nullptr;
  }
}

void UpgradePurchasing::TaskOnClick(int buttonIndex) {
  if (buttonIndex < 0 || buttonIndex >= static_cast<int>(allUpgrades_.size())) return;
  const Upgrade& entry = allUpgrades_[static_cast<std::size_t>(buttonIndex)];
  // Turning the frame on also marks that a choice was made, which Buy's refusal message depends
  // on.
  if (selectedFrame) selectedFrame->gameObject()->SetActive(true);
  selectedButtonIndex = buttonIndex;
  if (selectedFrame && entry.button) {
    Transform& frame = selectedFrame->transform();
    // The frame becomes a child of the chosen button and is then moved to its origin; without that
    // move it would keep the offset it had from its former place.
    frame.SetParent(&entry.button->transform(), true);
    frame.SetLocalPosition(glm::vec3(0));
    if (auto* rect = selectedFrame->GetComponent<RectTransform>()) rect->anchoredPosition = {0, 0};
  }
  if (descriptionText) descriptionText->text = "Description \n " + entry.description;
  if (!buyBtn) return;
  const int wallet = levelManager ? levelManager->stars : 0;
  // The same conditions as in WhyNot, so Buy is enabled just when its label shows no reason. The
  // two must change together.
  buyBtn->interactable = wallet >= entry.cost && !entry.isPurchased;
  SayOnBuy(WhyNot(buttonIndex));
}

void UpgradePurchasing::PurchaseUpgrade() {
  if (selectedButtonIndex < 0 || selectedButtonIndex >= static_cast<int>(allUpgrades_.size()))
    return;
  Upgrade& entry = allUpgrades_[static_cast<std::size_t>(selectedButtonIndex)];
  if (levelManager) levelManager->ChangeStars(-entry.cost);
  // Set before WhyNot is asked below, so that Buy's label changes to "Already owned" at once.
  entry.isPurchased = true;
  ShowOwned(static_cast<std::size_t>(selectedButtonIndex));
  if (buyBtn) buyBtn->interactable = false;
  SayOnBuy(WhyNot(selectedButtonIndex));
  if (entry.data) StoreFlag(*entry.data, entry.upgradeId);
  // The flag is stored now: the badge counts this one as owned (it may have been the last).
  if (levelManager) levelManager->ShowBadge();
}

// Ids are the 1-based places given by Join, so a kind's third entry calls Up3Buy.
void UpgradePurchasing::StoreFlag(UpgradesData& data, int upgradeId) {
  switch (upgradeId) {
    case 1:
      data.Up1Buy();
      break;
    case 2:
      data.Up2Buy();
      break;
    case 3:
      data.Up3Buy();
      break;
    case 4:
      data.Up4Buy();
      break;
    case 5:
      data.Up5Buy();
      break;
    default:
      break;  // a sixth entry has no flag: the stars go, nothing is stored
  }
}

}  // namespace gk
