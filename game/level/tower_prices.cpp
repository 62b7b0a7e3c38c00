// TowerPrices: finding the prices among a tower object's components.
#include "game/level/tower_prices.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace gk {

namespace {
// Components already marked destroyed are passed over, so one on its way out cannot supply prices.
// The first live match in component order wins.
const TowerPrices* FindOn(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->destroyed()) continue;
    if (const auto* prices = dynamic_cast<const TowerPrices*>(c.get())) return prices;
  }
  return nullptr;
}
}  // namespace

const TowerPrices* TowerPricesOf(const Component* tower) {
  if (!tower || tower->destroyed() || !tower->gameObject()) return nullptr;
  // The component asked about is tried first, so its own prices win over those of a sibling on the
  // same object.
  if (const auto* own = dynamic_cast<const TowerPrices*>(tower)) return own;
  return FindOn(*tower->gameObject());
}

const TowerPrices* TowerPricesOf(const Prefab& tower) {
  return tower.root ? FindOn(*tower.root) : nullptr;
}

}  // namespace gk
