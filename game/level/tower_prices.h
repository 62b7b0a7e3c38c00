// TowerPrices: what the HUD reads of a tower: its three prices and whether it has a next level.
// The tower base implements it; the HUD finds it on a tower's object or template.
#pragma once

#include "engine/core/prefab.h"

namespace gk {

class Component;

class TowerPrices {
 public:
  virtual ~TowerPrices() = default;
  [[nodiscard]] virtual int BuildCost() const = 0;
  [[nodiscard]] virtual int UpgradeCost() const = 0;
  [[nodiscard]] virtual int RemoveCost() const = 0;
  // True when the tower has a next-level template to be upgraded to.
  [[nodiscard]] virtual bool HasNextLevel() const = 0;
};

// The prices on a live tower component's object, or nullptr (no tower, or one that is gone).
[[nodiscard]] const TowerPrices* TowerPricesOf(const Component* tower);
// The prices on a tower template's root, or nullptr.
[[nodiscard]] const TowerPrices* TowerPricesOf(const Prefab& tower);

}  // namespace gk
