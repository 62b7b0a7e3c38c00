// ShopVisit: the presses of a visit to the upgrade shop.
#include "game/autoplay/shop_visit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/autoplay/level_run.h"
#include "game/campaign/menu_button.h"
#include "game/campaign/upgrade_purchasing.h"

namespace gk {

bool PressMenu(Scene& scene, const std::string& action) {
  for (MenuButton* m : scene.FindObjectsOfType<MenuButton>()) {
    if (m->action != action || !m->isActiveAndEnabled()) continue;
    Button* button = m->GetComponent<Button>();
    if (!button || !button->IsInteractable()) continue;
    button->Press();
    return true;
  }
  return false;
}

int BuyAffordableUpgrades(Engine& engine) {
  Scene* scene = engine.activeScene();
  if (!scene || !PressMenu(*scene, "Shop")) return 0;
  Scene& menu = *scene;
  HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
  driver.RunFrames(1);  // the shop builds itself in its first active frame
  UpgradePurchasing* shop = menu.FindObjectOfType<UpgradePurchasing>();
  if (!shop) return 0;
  const auto& entries = shop->allUpgrades();
  std::vector<int> order(entries.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  std::stable_sort(order.begin(), order.end(), [&entries](int a, int b) {
    const auto& x = entries[static_cast<std::size_t>(a)];
    const auto& y = entries[static_cast<std::size_t>(b)];
    if (x.cost != y.cost) return x.cost < y.cost;
    return x.upgradeId < y.upgradeId;
  });
  int bought = 0;
  for (int k : order) {
    const auto& entry = entries[static_cast<std::size_t>(k)];
    if (entry.isPurchased || !entry.button) continue;
    entry.button->Press();  // selects it: the Buy button opens when the wallet pays for it
    if (shop->buyBtn && shop->buyBtn->IsInteractable()) {
      shop->buyBtn->Press();
      ++bought;
    }
  }
  PressMenu(menu, "CloseShop");
  driver.RunFrames(1);  // the wallet stores what is left
  return bought;
}

}  // namespace gk
