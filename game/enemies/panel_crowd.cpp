// PanelCrowd: which bars show, and how high, frame by frame.
#include "game/enemies/panel_crowd.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_card.h"
#include "game/level/game_manager.h"

namespace gk {

namespace {
bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}
}  // namespace

void PanelCrowd::Reflect(FieldVisitor& v) {
  GK_FIELD(v, maxLift);
  GK_FIELD(v, gap);
}

std::vector<int> PanelCrowd::Plan(const std::vector<Rect>& bars, float row, int maxLift) {
  std::vector<int> lifts(bars.size(), -1);
  std::vector<Rect> placed;
  placed.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    for (int lift = 0; lift <= std::max(0, maxLift); ++lift) {
      Rect r = bars[i];
      r.min.y += row * static_cast<float>(lift);
      if (std::none_of(placed.begin(), placed.end(), [&](const Rect& p) { return Overlap(p, r); })) {
        lifts[i] = lift;
        placed.push_back(r);
        break;
      }
    }
  }
  return lifts;
}

void PanelCrowd::LateUpdate() {
  const GameManager* gm = GameManager::current.get();
  Camera* camera = Camera::main(scene());
  if (!gm || !camera) return;
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  const EnemyCard* card = scene().FindObjectOfType<EnemyCard>();
  const Enemy* pointed = card ? card->shown() : nullptr;
  bars_.clear();
  float scale = 1;
  float height = 0;
  for (Enemy* e : gm->enemies) {
    if (!e || e->gone() || e->destroyed() || !e->panel()) continue;
    const GameObject& panel = *e->panel()->gameObject();
    // Hurt, or shown because the pointer rests on it: an unhurt one's bar stays hidden.
    const bool hovered = !e->isDamaged && panel.activeSelf();
    if (!e->isDamaged && !hovered) continue;
    const auto* rect = panel.GetComponent<RectTransform>();
    const auto* canvas = panel.GetComponent<Canvas>();
    if (!rect || !canvas) continue;
    const glm::vec3 at = camera->WorldToScreenPoint(panel.transform().position());
    if (at.z <= 0) continue;
    scale = canvas->ScaleFor(screen);
    const glm::vec2 size = rect->sizeDelta * scale;
    height = std::max(height, size.y);
    const float hurt = e->MaxHealth() > 0 ? e->Health() / e->MaxHealth() : 1;
    const float precedence = (e == pointed || hovered) ? -1.0f : hurt;
    bars_.push_back({e, precedence, {glm::vec2(at) - rect->pivot * size, size}});
  }
  std::stable_sort(bars_.begin(), bars_.end(),
                   [](const Bar& a, const Bar& b) { return a.precedence < b.precedence; });
  rects_.clear();
  for (const Bar& b : bars_) rects_.push_back(b.rect);
  const float row = height + gap * scale;
  const std::vector<int> lifts = Plan(rects_, row, maxLift);
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    GameObject& panel = *const_cast<EnemyPanel*>(bars_[i].enemy->panel())->gameObject();
    const bool shown = lifts[i] >= 0;
    if (panel.activeSelf() != shown) panel.SetActive(shown);
    if (auto* rect = panel.GetComponent<RectTransform>(); rect && shown)
      rect->anchoredPosition.y = scale > 0 ? row * static_cast<float>(lifts[i]) / scale : 0;
  }
}

}  // namespace gk
