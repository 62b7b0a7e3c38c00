// PanelCrowd: which bars show, and how high, frame by frame.
#include "game/enemies/panel_crowd.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_card.h"
#include "game/level/game_manager.h"

namespace gk {

namespace {
// Keeps the overhead bars of crowded enemies from covering one another on the screen. Each
// LateUpdate gathers the bars due to show as pixel rectangles, sorts them by precedence, lets Plan
// give each a row or leave it out, and applies that to the panels. PlaceMore then groups
// contending bars and finds a free spot for a count of those left out, which ShowMore draws with
// reused sign objects. The results of Plan and PlaceMore refer to bars by index, so bars_ must
// keep its order until ShowMore is done.
Rect Lifted(Rect r, float row, int lift) {
  r.min.y += row * static_cast<float>(lift);
  return r;
}

Rect Union(const Rect& a, const Rect& b) {
  return Rect::FromCorners(glm::min(a.min, b.min), glm::max(a.max(), b.max()));
}

// The root of a knot, with the path halved on the way.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}
}  // namespace

void PanelCrowd::Reflect(FieldVisitor& v) {
  GK_FIELD(v, maxLift);
  GK_FIELD(v, gap);
  GK_FIELD(v, moreLabel);
  GK_FIELD(v, topBand);
  GK_FIELD(v, bottomBand);
}

// A bar takes the lowest row free of those placed before it, so the order of `bars` is the
// precedence. Three bars on the same spot with maxLift 1 and a row taller than a bar give 0, 1 and
// -1; a bar left out blocks no other.
std::vector<int> PanelCrowd::Plan(const std::vector<Rect>& bars, float row, int maxLift) {
  std::vector<int> lifts(bars.size(), -1);
  std::vector<Rect> placed;
  placed.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    for (int lift = 0; lift <= std::max(0, maxLift); ++lift) {
      Rect r = bars[i];
      r.min.y += row * static_cast<float>(lift);
      const auto meets = [&](const Rect& p) { return p.Overlaps(r); };
      if (std::none_of(placed.begin(), placed.end(), meets)) {
        lifts[i] = lift;
        placed.push_back(r);
        break;
      }
    }
  }
  return lifts;
}

std::vector<PanelCrowd::More> PanelCrowd::PlaceMore(const std::vector<Rect>& bars,
                                                    const std::vector<int>& lifts, float row,
                                                    int maxLift, glm::vec2 signSize, float gap,
                                                    const Rect& room) {
  const std::size_t n = std::min(bars.size(), lifts.size());
  // Most frames leave no bar out: no knots to find then.
  if (std::none_of(lifts.begin(), lifts.begin() + static_cast<std::ptrdiff_t>(n),
                   [](int lift) { return lift < 0; }))
    return {};
  // Bars whose columns (the bar and the rows it may be lifted into) overlap contend for the
  // same places: they make one knot.
  std::vector<std::size_t> parent(n);
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  const float reach = row * static_cast<float>(std::max(0, maxLift));
  for (std::size_t i = 0; i < n; ++i) {
    Rect a = bars[i];
    a.size.y += reach;
    for (std::size_t j = i + 1; j < n; ++j) {
      Rect b = bars[j];
      b.size.y += reach;
      // Contact is passed on: if A's column meets B's and B's meets C's, the three share one root
      // even where A and C are apart.
      if (a.Overlaps(b)) parent[Root(parent, j)] = Root(parent, i);
    }
  }
  std::vector<Rect> shown;
  for (std::size_t i = 0; i < n; ++i) {
    if (lifts[i] >= 0) shown.push_back(Lifted(bars[i], row, lifts[i]));
  }
  // Each knot's bars, in order of precedence, under its root.
  std::vector<std::vector<std::size_t>> members(n);
  // Indices go in ascending, so the first shown member found below has the highest precedence and
  // becomes the anchor.
  for (std::size_t i = 0; i < n; ++i) members[Root(parent, i)].push_back(i);
  std::vector<More> out;
  // A sign must clear the shown bars of other knots too, and each placed sign joins this list for
  // the next.
  std::vector<Rect> taken = shown;
  for (std::size_t root = 0; root < n; ++root) {
    if (members[root].empty()) continue;
    int left = 0;
    bool any = false;
    std::size_t anchor = 0;
    Rect box;
    for (const std::size_t i : members[root]) {
      if (lifts[i] < 0) {
        ++left;
        continue;
      }
      const Rect r = Lifted(bars[i], row, lifts[i]);
      box = any ? Union(box, r) : r;
      if (!any) anchor = i;
      any = true;
    }
    if (left == 0 || !any) continue;
    // Rows above the knot's shown bars, nearest first, then rows below them.
    constexpr int kTries = 6;
    const float step = signSize.y + gap;
    // The inner max keeps the upper limit from falling below the lower one when the sign is wider
    // than the room, which std::clamp does not allow.
    const float x = std::clamp(box.center().x - signSize.x * 0.5f, room.min.x,
                               std::max(room.min.x, room.max().x - signSize.x));
    for (int k = 0; k < 2 * kTries; ++k) {
      // With a sign 16 high, gap 4 and a box from 100 to 140, the tries start at 144, then 164 and
      // so on; from the seventh they go down from 80, where the sign ends 4 under the box. If none
      // of the twelve is free, the knot gets no sign.
      const float y = k < kTries ? box.max().y + gap + step * static_cast<float>(k)
                                 : box.min.y - step * static_cast<float>(k - kTries + 1);
      const Rect sign{{x, y}, signSize};
      if (y < room.min.y || y + signSize.y > room.max().y) continue;
      if (std::any_of(taken.begin(), taken.end(), [&](const Rect& t) { return t.Overlaps(sign); }))
        continue;
      out.push_back({left, anchor, sign});
      taken.push_back(sign);
      break;
    }
  }
  return out;
}

void PanelCrowd::ShowMore(const std::vector<More>& more, glm::vec2 screen) {
  std::size_t used = 0;
  for (const More& m : more) {
    if (used == signs_.size()) {
      if (!moreLabel) break;
      GameObject* copy = scene().Instantiate(moreLabel, transform().position(),
                                             glm::quat(1, 0, 0, 0), &transform());
      signs_.emplace_back(copy);
      signCounts_.push_back(-1);
    }
    GameObject* sign = signs_[used].get();
    if (!sign) {  // gone with its scene's sweep: make it again next frame
      // Both lists must lose the same slot to stay in step; `used` does not advance, so the next
      // entry tries this slot.
      signs_.erase(signs_.begin() + static_cast<std::ptrdiff_t>(used));
      signCounts_.erase(signCounts_.begin() + static_cast<std::ptrdiff_t>(used));
      continue;
    }
    const Bar& anchor = bars_[m.anchor];
    sign->transform().SetPosition(anchor.enemy->panel()->gameObject()->transform().position());
    auto* rect = sign->GetComponent<RectTransform>();
    const auto* canvas = sign->GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFor(screen) : 1;
    // The shift is in canvas units from the anchor's panel point: a rectangle at (120, 144) of 64
    // x 16 with pivot (0.5, 0) has its pivot at (152, 144), and from an anchor at (140, 110) with
    // scale 2 that gives (6, 17).
    if (rect && scale > 0)
      rect->anchoredPosition = (m.rect.min + rect->pivot * m.rect.size - anchor.at) / scale;
    if (signCounts_[used] != m.count) {
      signCounts_[used] = m.count;
      if (Text* text = sign->GetComponentInChildren<Text>(true))
        text->text = "+" + std::to_string(m.count) + " more";
    }
    if (!sign->activeSelf()) sign->SetActive(true);
    ++used;
  }
  for (std::size_t i = used; i < signs_.size(); ++i) {
    if (GameObject* sign = signs_[i].get(); sign && sign->activeSelf()) sign->SetActive(false);
  }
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
    // The tallest bar sets the row for all, so one lift clears even that one.
    height = std::max(height, size.y);
    const float hurt = e->MaxHealth() > 0 ? e->Health() / e->MaxHealth() : 1;
    // -1 sorts ahead of the health shares, so a pointed bar is placed first; then the worst hurt
    // follow, 30 of 120 (0.25) before 90 of 120 (0.75).
    const float precedence = (e == pointed || hovered) ? -1.0f : hurt;
    bars_.push_back({e, precedence, {glm::vec2(at) - rect->pivot * size, size}, glm::vec2(at)});
  }
  // Equal shares keep the order of the level's list, so the sort itself does not make such bars
  // trade places between frames.
  std::stable_sort(bars_.begin(), bars_.end(),
                   [](const Bar& a, const Bar& b) { return a.precedence < b.precedence; });
  rects_.clear();
  for (const Bar& b : bars_) rects_.push_back(b.rect);
  const float row = height + gap * scale;
  const std::vector<int> lifts = Plan(rects_, row, maxLift);
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    GameObject& panel = *const_cast<EnemyPanel*>(bars_[i].enemy->panel())->gameObject();
    const bool shown = lifts[i] >= 0;
    // A hurt enemy's bar hidden here is gathered again next frame, because isDamaged decides for
    // it and not the active state.
    if (panel.activeSelf() != shown) panel.SetActive(shown);
    if (auto* rect = panel.GetComponent<RectTransform>(); rect && shown)
      rect->anchoredPosition.y = scale > 0 ? row * static_cast<float>(lifts[i]) / scale : 0;
  }
  // The signs go with the field: none over a paused or ended level's cards.
  if (gm->IsPaused() || gm->IsOver() || !moreLabel) {
    // An empty list switches the signs off; the bars are already arranged by now.
    ShowMore({}, screen);
    return;
  }
  const RectTransform* signRect = moreLabel.root->GetComponent<RectTransform>();
  const Canvas* signCanvas = moreLabel.root->GetComponent<Canvas>();
  const float signScale = signCanvas ? signCanvas->ScaleFor(screen) : scale;
  const glm::vec2 signSize = (signRect ? signRect->sizeDelta : glm::vec2(64, 16)) * signScale;
  // The second pair is a size, not a corner: a screen 1080 high at scale 1 with bands of 140 and
  // 90 gives y 90 and height 850, so the room ends at 940.
  const Rect room{{0, bottomBand * signScale},
                  {screen.x, std::max(0.0f, screen.y - (topBand + bottomBand) * signScale)}};
  ShowMore(PlaceMore(rects_, lifts, row, maxLift, signSize, gap * scale, room), screen);
}

}  // namespace gk
