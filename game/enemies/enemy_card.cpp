// EnemyCard: picking the enemy under the pointer, and its facts.
#include "game/enemies/enemy_card.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/enemies/buff.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"

namespace gk {

namespace {
std::string Figure(float value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

std::string Percent(float share) {
  return std::to_string(static_cast<int>(std::lround(std::max(0.0f, share) * 100))) + "%";
}
}  // namespace

void EnemyCard::Reflect(FieldVisitor& v) {
  GK_FIELD(v, card);
  GK_FIELD(v, title);
  GK_FIELD(v, facts);
  GK_FIELD(v, hoverSeconds);
  GK_FIELD(v, pickRadius);
}

std::string EnemyCard::Facts(const Enemy& e) {
  std::string s = "Health " + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, e.Health())))) +
                  " / " + std::to_string(static_cast<int>(std::lround(e.MaxHealth()))) +
                  "   Speed " + Figure(e.Velocity(), 1) + "\n";
  // Every tower's hit is physical: the armour takes its share of each; poison goes through.
  s += "Armour " + Percent(e.PDefence()) + " of every hit   Evades " + Percent(e.Agility()) +
       " of arrows\n";
  s += "Keep damage " + std::to_string(static_cast<int>(std::lround(e.damage))) + "   Coins " +
       std::to_string(e.deathCost);
  for (const Buff* b : e.buffs) {
    if (!b || b->destroyed()) continue;
    const char* what = dynamic_cast<const Poison*>(b)     ? "Poisoned"
                       : dynamic_cast<const Weakness*>(b) ? "Weakened"
                                                          : "Affected";
    s += "\n" + std::string(what) + " for " + Figure(std::max(0.0f, b->duration), 1) + " s";
  }
  if (!e.counterHint.empty()) s += "\n" + e.counterHint;
  return s;
}

void EnemyCard::Pin(Enemy* enemy) {
  pinned_ = enemy;
  Show(enemy);
}

Enemy* EnemyCard::EnemyAt(glm::vec2 screen) {
  Camera* camera = Camera::main(scene());
  if (!camera) return nullptr;
  Enemy* best = nullptr;
  float bestDistance = pickRadius * pickRadius;
  for (Enemy* e : scene().FindObjectsOfType<Enemy>()) {
    if (e->gone() || e->destroyed()) continue;
    // Its middle: halfway up to where its panel floats.
    const glm::vec3 at = camera->WorldToScreenPoint(e->transform().position() + e->offset * 0.45f);
    if (at.z <= 0) continue;
    const glm::vec2 d = glm::vec2(at) - screen;
    const float distance = d.x * d.x + d.y * d.y;
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = e;
    }
  }
  return best;
}

void EnemyCard::Update() {
  const Input* input = context().Find<Input>();
  if (pinned_ && (pinned_->gone() || pinned_->destroyed())) pinned_ = nullptr;
  if (input) {
    EventSystem& ui = scene().Service<EventSystem>();
    const bool touch = input->touchCount() > 0;
    const glm::vec2 pointer = touch ? input->GetTouch(0).position : input->mousePosition();
    const int pointerId = touch ? input->GetTouch(0).fingerId : EventSystem::kMousePointerId;
    const bool overUi = ui.IsPointerOverGameObject(pointerId);
    Enemy* under = overUi ? nullptr : EnemyAt(pointer);
    const bool pressed = touch ? input->GetTouch(0).phase == TouchPhase::kBegan
                               : input->GetMouseButtonDown(0);
    if (pressed && !overUi) pinned_ = under;  // a press elsewhere lets the card go
    if (under != hovered_.get()) {
      if (hovered_) hovered_->ShowPanelWhileHovered(false);
      hovered_ = under;
      hoverSince_ = time().unscaledTime();
    }
  }
  if (hovered_) hovered_->ShowPanelWhileHovered(true);
  Enemy* show = pinned_.get();
  if (!show && hovered_ && !hovered_->gone() &&
      time().unscaledTime() - hoverSince_ >= hoverSeconds)
    show = hovered_.get();
  Show(show);
}

void EnemyCard::Show(Enemy* enemy) {
  shown_ = enemy;
  if (!card) return;
  GameObject& object = *card->gameObject();
  if (object.activeSelf() != (enemy != nullptr)) object.SetActive(enemy != nullptr);
  if (!enemy) return;
  object.transform().SetPosition(enemy->transform().position() + enemy->offset);
  if (title) title->text = enemy->Kind();
  if (facts) facts->text = Facts(*enemy);
}

}  // namespace gk
