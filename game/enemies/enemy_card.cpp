// EnemyCard: picking the enemy under the pointer, and its facts.
#include "game/enemies/enemy_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "game/battlefield/main_tower.h"
#include "game/enemies/buff.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"

namespace gk {

namespace {
// Chooses one enemy each frame and hangs a text card by it. Update finds the enemy whose projected
// middle lies nearest the pointer, and hands Show the pinned enemy or, failing that, one hovered
// long enough. Show moves the card's object to the enemy's world point, then works out its shift
// on the screen: Offset in canvas units from the head, StepAside in pixels, so it converts by the
// canvas scale before and after. Facts writes the text from the enemy's current values.
std::string Figure(float value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

// A negative share counts as 0, and the rest rounds to the nearest whole: 0.256 gives 26%.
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
  GK_FIELD(v, topBand);
  GK_FIELD(v, bottomBand);
}

// Heights count upwards from the head at 0: with a screen 1080 high, scale 1, the head at 900 and
// a top band of 140, `top` is 40. A card 100 high with pivot 0 and a preferred y of 20 would reach
// 120, so with the feet at 840 it hangs at -60 - 10 - 100 = -170.
glm::vec2 EnemyCard::Offset(glm::vec2 head, glm::vec2 feet, glm::vec2 screen, float scale,
                            glm::vec2 size, glm::vec2 pivot, glm::vec2 preferred, float topBand,
                            float bottomBand) {
  constexpr float kMargin = 8;  // canvas units left free at the screen's sides
  constexpr float kGap = 10;    // between the enemy's feet and a card hung below them
  if (scale <= 0) return preferred;
  // In canvas units, with the head as the origin.
  const float top = (screen.y - head.y) / scale - topBand;
  const float floor = -head.y / scale + bottomBand;
  const float feetY = (feet.y - head.y) / scale;
  glm::vec2 offset = preferred;
  auto bottom = [&](float y) { return y - pivot.y * size.y; };
  if (bottom(offset.y) + size.y > top) offset.y = feetY - kGap - size.y + pivot.y * size.y;
  // Floor first, top second: on a screen too short for both, the later line wins and the card runs
  // into the bottom band.
  offset.y += std::max(0.0f, floor - bottom(offset.y));
  offset.y -= std::max(0.0f, bottom(offset.y) + size.y - top);
  const float left = -head.x / scale + kMargin;
  const float right = (screen.x - head.x) / scale - kMargin;
  const float cardLeft = offset.x - pivot.x * size.x;
  // A card wider than the room cannot keep both margins, so it is centred and overruns them
  // equally.
  if (size.x > right - left) {
    offset.x += (left + right) / 2 - (cardLeft + size.x / 2);
  } else {
    offset.x += std::max(0.0f, left - cardLeft);
    offset.x -= std::max(0.0f, cardLeft + size.x - right);
  }
  return offset;
}

Rect EnemyCard::StepAside(const Rect& card, std::span<const Rect> clear, const Rect& room,
                          float gap) {
  auto inRoom = [&](const Rect& r) { return MovedInto(r, room.min, room.max()); };
  auto covered = [&](const Rect& r) {
    float area = 0;
    for (const Rect& c : clear) area += OverlapArea(r, c);
    return area;
  };
  if (covered(card) <= 0) return card;
  // Every place just past a side of one of them, the nearest free one first.
  Rect best = card;
  float bestCover = covered(card), bestMove = 0;
  for (const Rect& c : clear) {
    const glm::vec2 tries[] = {{card.min.x, c.max().y + gap},
                               {card.min.x, c.min.y - gap - card.size.y},
                               {c.min.x - gap - card.size.x, card.min.y},
                               {c.max().x + gap, card.min.y}};
    for (const glm::vec2 at : tries) {
      // The room may push a place back over a rectangle, so the cover is measured after the move.
      const Rect r = inRoom({at, card.size});
      const float cover = covered(r);
      const glm::vec2 d = r.min - card.min;
      const float move = d.x * d.x + d.y * d.y;
      // Less cover comes first; covers within half a square pixel count as equal and the shorter
      // move decides. A card at (100, 100) of 200 x 100 over a bar at (150, 150) of 100 x 20 with
      // gap 6 can go up 76, down 56 or sideways 156, so it goes down if the room allows it.
      if (cover < bestCover - 0.5f || (cover <= bestCover + 0.5f && move < bestMove)) {
        best = r;
        bestCover = cover;
        bestMove = move;
      }
    }
  }
  return best;
}

std::string EnemyCard::Facts(const Enemy& e) {
  // Health rounds up, so an enemy with 0.3 left still shows 1 and not 0.
  std::string s = "Health " +
                  std::to_string(static_cast<int>(std::ceil(std::max(0.0f, e.Health())))) + " / " +
                  std::to_string(static_cast<int>(std::lround(e.MaxHealth()))) + "   Speed " +
                  Figure(e.Velocity(), 1) + "\n";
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
    // A point behind the camera has no true place on the screen and must not be picked.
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
    const bool pressed =
        touch ? input->GetTouch(0).phase == TouchPhase::kBegan : input->GetMouseButtonDown(0);
    // A press on empty ground finds a null `under` and unpins; one on the UI leaves the pin alone.
    if (pressed && !overUi) pinned_ = under;  // a press elsewhere lets the card go
    // The wait restarts only when the enemy under the pointer changes, and it runs on unscaled
    // time, so game speed does not stretch it.
    if (under != hovered_.get()) {
      if (hovered_) hovered_->ShowPanelWhileHovered(false);
      hovered_ = under;
      hoverSince_ = time().unscaledTime();
    }
  }
  // Repeated each frame, since PanelCrowd may switch the panel off and takes an unhurt enemy's
  // active panel as the sign of a hover.
  if (hovered_) hovered_->ShowPanelWhileHovered(true);
  Enemy* show = pinned_.get();
  if (!show && hovered_ && !hovered_->gone() && time().unscaledTime() - hoverSince_ >= hoverSeconds)
    show = hovered_.get();
  Show(show);
}

void EnemyCard::Show(Enemy* enemy) {
  // Set even without a card object, because PanelCrowd reads it through shown().
  shown_ = enemy;
  if (!card) return;
  GameObject& object = *card->gameObject();
  if (object.activeSelf() != (enemy != nullptr)) object.SetActive(enemy != nullptr);
  if (!enemy) return;
  object.transform().SetPosition(enemy->transform().position() + enemy->offset);
  // Read once, before the first write to anchoredPosition below; read later, it would return a
  // shifted place instead of the template's.
  if (!preferred_) preferred_ = card->anchoredPosition;
  const Camera* camera = Camera::main(scene());
  const auto* canvas = object.GetComponent<Canvas>();
  if (camera && canvas) {
    const Display& display = Display::Of(context());
    const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
    const glm::vec3 head =
        camera->WorldToScreenPoint(enemy->transform().position() + enemy->offset);
    const glm::vec3 feet = camera->WorldToScreenPoint(enemy->transform().position());
    const float scale = canvas->ScaleFor(screen);
    if (head.z > 0 && scale > 0) {
      const glm::vec2 at(head);
      const glm::vec2 offset = Offset(at, glm::vec2(feet), screen, scale, card->sizeDelta,
                                      card->pivot, *preferred_, topBand, bottomBand);
      card->anchoredPosition = offset;
      // Off the keep's bar, which the player watches while enemies come near it.
      if (const std::optional<Rect> bar = MainTower::BarOnScreen(*camera, screen)) {
        constexpr float kMargin = 8, kGap = 6;  // canvas units, as Offset keeps them
        const glm::vec2 size = card->sizeDelta * scale;
        // The pivot stands at head plus offset, in pixels: with the head at x 500, offset 0, scale
        // 1.5, a width of 200 units and pivot 0.5, the left edge is at 500 - 150 = 350.
        const Rect shown{at + offset * scale - card->pivot * size, size};
        const Rect room = Rect::FromCorners(
            glm::vec2(kMargin * scale, bottomBand * scale),
            glm::vec2(screen.x - kMargin * scale, screen.y - topBand * scale));
        const Rect moved = StepAside(shown, std::span<const Rect>(&*bar, 1), room, kGap * scale);
        card->anchoredPosition = (moved.min + card->pivot * size - at) / scale;
      }
    }
  }
  if (title) title->text = enemy->Kind();
  if (facts) facts->text = Facts(*enemy);
}

}  // namespace gk
