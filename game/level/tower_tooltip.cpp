// TowerTooltip: which button is pointed at, and the words about its tower.
#include "game/level/tower_tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"
#include "game/level/game_manager.h"
#include "game/level/text_wrap.h"
#include "game/level/tower_button.h"
#include "game/towers/archer_tower.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/tower.h"
#include "game/towers/tower_upgrades.h"
#include "game/towers/wizard_tower.h"

namespace gk {

namespace {
constexpr std::size_t kLineLetters = 58;  // what the card's width holds at its font size
constexpr float kLineHeight = 17;         // canvas units a line of the card takes

// A figure with at most two decimals, trailing zeros cut: 10, 1.5, 0.75.
std::string Figure(float value) {
  char buffer[32];
  // Two decimals are printed, so cutting zeros stops at the point and leaves whole tens alone:
  // 10.00 becomes "10." and then "10". A tiny negative such as -0.001 ends as "-0", which is
  // returned as "0".
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  std::string s(buffer);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string Percent(float share) {
  // Rounds to the nearest whole percent, halves away from zero: 0.125 gives "13%".
  return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

const char* KindName(const Tower& tower) {
  if (dynamic_cast<const ArcherTower*>(&tower)) return "Archer";
  if (dynamic_cast<const WizardTower*>(&tower)) return "Wizard";
  if (dynamic_cast<const MortarTower*>(&tower)) return "Mortar";
  if (dynamic_cast<const SorcererTower*>(&tower)) return "Sorcerer";
  return "";
}

// The first effect of type T a sorcerer's bottle carries, or nullptr.
template <class T>
const T* BottleEffect(const SorcererTower& tower) {
  // Without a bottle, or a BottlePotion on its root, there is no effect to describe. Empty entries
  // in buffs are skipped, and the earliest match wins.
  const BottlePotion* bottle = tower.bottle ? tower.bottle.root->GetComponent<BottlePotion>() : nullptr;
  if (!bottle) return nullptr;
  for (const Prefab& buff : bottle->buffs) {
    if (const T* effect = buff ? buff.root->GetComponent<T>() : nullptr) return effect;
  }
  return nullptr;
}

// The tower of a button's kind, from the HUD's template.
const Tower* TowerOf(const TowerButton& button) {
  // The result belongs to the template, not to a tower on the field. It is nullptr when there is
  // no HUD or no template, and Show then hides the card.
  const Prefab prefab = TowerButton::TemplateOf(button.kind);
  if (!prefab) return nullptr;
  const Tower* tower = prefab.root->GetComponent<Tower>();
  return tower ? tower : prefab.root->GetComponentInChildren<Tower>(true);
}
}  // namespace

void TowerTooltip::Reflect(FieldVisitor& v) {
  GK_FIELD(v, card);
  GK_FIELD(v, title);
  GK_FIELD(v, facts);
  GK_FIELD(v, reason);
  GK_FIELD(v, hoverSeconds);
  GK_FIELD(v, pressSeconds);
  GK_FIELD(v, gap);
}

std::string TowerTooltip::Title(const Tower& tower) {
  return std::string(KindName(tower)) + " tower · " + std::to_string(tower.BuildCost()) + " coins";
}

std::string TowerTooltip::Facts(const Tower& tower) {
  // The figures a tower of this kind would play with here: the shop's upgrades count.
  const TowerFigures f = EffectiveFigures(tower);
  std::string s;
  // A kind that deals no direct damage starts its line at "every".
  if (f.damage > 0) s += "Damage " + Figure(f.damage) + " · ";
  s += "every " + Figure(f.cooldown) + " s · range " + Figure(f.range) + "\n";
  if (f.criticalChance > 0)
    s += "Critical hits: " + Percent(f.criticalChance) + " of shots deal x" +
         Figure(f.damageMultiplier) + "\n";
  if (dynamic_cast<const MortarTower*>(&tower) && f.AOERadius > 0)
    s += "Shells burst over " + Figure(f.AOERadius) + " around where they land\n";
  if (const auto* sorcerer = dynamic_cast<const SorcererTower*>(&tower)) {
    if (const Poison* poison = BottleEffect<Poison>(*sorcerer)) {
      // The upgrade figures are added to the bottle's own effect: a tick of 4 with poisonDamage 1
      // reads "Poison 5". The duration below grows by poisonSeconds in the same way.
      const float tick = poison->damage + f.poisonDamage;
      s += "Poison " + Figure(tick) + " every " + Figure(poison->interval) + " s for " +
           Figure(poison->duration + f.poisonSeconds) + " s, through any armour";
      if (poison->maxStacks > 1)
        s += "; stacks up to " + std::to_string(poison->maxStacks) + " doses";
      s += "\n";
    }
    if (const Weakness* weak = BottleEffect<Weakness>(*sorcerer)) {
      // The shop's brew adds to each fraction the weakness takes off, up to all of it.
      const float armour = std::min(1.0f, weak->PDefPercent + f.weaknessPercent);
      // Only the armour share takes the upgrade; speed and evasion are shown as the effect itself
      // holds them.
      s += "Weakness for " + Figure(weak->duration) + " s: armour -" + Percent(armour) + ", speed -" + Percent(weak->velocityPercent) +
           ", evasion -" + Percent(weak->agilityPercent) + "\n";
    }
    if (f.AOERadius > 0) s += "Splashes every enemy within " + Figure(f.AOERadius) + "\n";
  }
  if (!tower.HitsFliers()) s += "Cannot hit fliers\n";
  if (!tower.role.empty()) s += tower.role + "\n";
  // Show sizes the card by counting newlines, so one left at the end would add an empty line to
  // its height.
  if (!s.empty() && s.back() == '\n') s.pop_back();
  // Wrapping comes last, over the whole text, and keeps the line breaks made above. The limit
  // counts bytes.
  return WrapWords(s, kLineLetters);
}

std::string TowerTooltip::DimmedReason(const Tower& tower, int coins) {
  // With a price of 50 and 10 coins this is 40. At exactly the price it is 0 and there is no
  // reason, matching RefreshTowerButtons, which lights the button when coins >= cost.
  const int missing = tower.BuildCost() - coins;
  if (missing <= 0) return {};
  return "Needs " + std::to_string(missing) + (missing == 1 ? " more coin" : " more coins");
}

TowerButton* TowerTooltip::ButtonUnderPointer(bool& touch) const {
  const UiSystem* ui = scene().FindService<UiSystem>();
  const Input* input = context().Find<Input>();
  if (!ui || !input) return nullptr;
  // Written only once both services are found; on the earlier return the caller's value stands, so
  // callers must initialise it.
  touch = input->touchCount() > 0;
  for (TowerButton* b : scene().FindObjectsOfType<TowerButton>()) {
    // Whether the button is interactable is not asked, since a dimmed button is the one whose
    // reason needs showing.
    if (b->isActiveAndEnabled() && ui->IsPointerOver(*b)) return b;
  }
  return nullptr;
}

void TowerTooltip::Update() {
  bool touch = false;
  TowerButton* under = ButtonUnderPointer(touch);
  const double now = time().unscaledTime();
  // Any change of button, including to none, restarts the wait. With hoverSeconds 0.3, a button
  // entered at 10.0 shows its card on the first frame at or after 10.3. Unscaled time keeps the
  // wait the same at any game speed.
  if (under != under_.get()) {
    under_ = under;
    underSince_ = now;
  }
  const float wait = touch ? pressSeconds : hoverSeconds;
  // Runs every frame, so the open card follows the coins and upgrades, and it hides as soon as the
  // pointer leaves.
  Show(under && now - underSince_ >= wait ? under : nullptr);
}

void TowerTooltip::Show(TowerButton* button) {
  const Tower* tower = button ? TowerOf(*button) : nullptr;
  // Set before the card is checked, so shownKind() is right even when no card is wired up.
  shownKind_ = tower ? button->kind : std::string();
  if (!card) return;
  GameObject& object = *card->gameObject();
  if (object.activeSelf() != (tower != nullptr)) object.SetActive(tower != nullptr);
  if (!tower) return;
  // Without a GameManager the player counts as having no coins, and the reason names the full
  // price.
  const int coins = GameManager::current ? GameManager::current->GetCoins() : 0;
  if (title) title->text = Title(*tower);
  if (facts) facts->text = Facts(*tower);
  if (reason) reason->text = DimmedReason(*tower, coins);
  // As tall as its lines: the title, the figures and the reason when there is one.
  if (facts) {
    // Facts has already wrapped its text, so newlines plus one is the number of lines drawn. Three
    // lines give 44 + 3 * 17 + 8 = 103 units, or 123 with a reason.
    const int lines = 1 + static_cast<int>(std::count(facts->text.begin(), facts->text.end(), '\n'));
    const bool dimmed = reason && !reason->text.empty();
    card->sizeDelta.y = 44 + static_cast<float>(lines) * kLineHeight + (dimmed ? 28.0f : 8.0f);
  }
  // Over the button it describes, kept inside the canvas's width.
  const auto* rect = button->GetComponent<RectTransform>();
  if (!rect) return;
  // The positions are copied as they are, so the button and the card must be anchored to the same
  // reference point.
  card->anchoredPosition.x = rect->anchoredPosition.x;
  // The button's top edge plus the gap: at y 50, 80 tall with pivot 0.5, the top is 90 and a gap
  // of 10 puts the card's pivot at 100.
  card->anchoredPosition.y =
      rect->anchoredPosition.y + rect->sizeDelta.y * (1 - rect->pivot.y) + gap;
  const auto* canvas = card->gameObject()->GetComponentInParent<Canvas>();
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  const float scale = canvas ? canvas->ScaleFor(screen) : 1;
  // The division below needs a positive scale; otherwise the card keeps the button's x unclamped.
  if (scale <= 0) return;
  // How far the card's centre may move from the middle, leaving 8 units at the edge; this takes x
  // as 0 at the canvas's centre. A screen 1920 wide at scale 1.5 is 1280 units, so a 400 wide card
  // gets 640 - 200 - 8 = 432 either way. The floor of 0 centres a card too wide to fit and keeps
  // the clamp's bounds in order.
  const float room = std::max(0.0f, screen.x / scale / 2 - card->sizeDelta.x / 2 - 8);
  card->anchoredPosition.x = std::clamp(card->anchoredPosition.x, -room, room);
}

}  // namespace gk
