// The HUD's clear rows from its laid-out rectangles.
#include "support/hud_band.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"

namespace gk::test {

// Lays the interface out first, since the rectangles read after it come from that layout. The band
// starts as the full height of the screen; active tower buttons raise its bottom and the game
// panel's top pictures lower its top, with y counted upward. With no panel the top stays at
// screen.y.
ClearRows HudClearRows(Scene& scene, glm::vec2 screen) {
  scene.Service<UiSystem>().Layout(screen);
  ClearRows rows{0, screen.y};
  for (TowerButton* b : scene.FindObjectsOfType<TowerButton>()) {
    if (!b->gameObject()->activeInHierarchy()) continue;
    rows.bottom = std::max(rows.bottom, b->GetComponent<RectTransform>()->screenRect().max().y);
  }
  GameObject* panel = UIController::current ? UIController::current->gamePanel.get() : nullptr;
  if (!panel) return rows;
  for (std::size_t i = 0; i < panel->transform().childCount(); ++i) {
    const GameObject& card = panel->transform().GetChild(i)->gameObject();
    const RectTransform* rt = card.GetComponent<RectTransform>();
    if (!card.activeInHierarchy() || !rt || !card.GetComponent<Image>()) continue;
    // A card stretched from bottom to top (anchorMin.y 0) is skipped too.
    if (rt->anchorMin.y < 1) continue;  // along the top only
    rows.top = std::min(rows.top, rt->screenRect().min.y);
  }
  return rows;
}

}  // namespace gk::test
