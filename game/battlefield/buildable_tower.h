// BuildableTower: what the placement tool needs of a tower. The tower base component provides
// it; the tool reaches a tower's component through this interface, so placement does not
// depend on the tower kinds.
#pragma once

#include <vector>

#include "engine/core/prefab.h"
#include "game/battlefield/node.h"

namespace gk {

class Component;

class BuildableTower {
 public:
  virtual ~BuildableTower() = default;
  [[nodiscard]] virtual int BuildCost() const = 0;
  [[nodiscard]] virtual int UpgradeCost() const = 0;
  [[nodiscard]] virtual int RemoveCost() const = 0;
  // Hands the tower the four cells it stands on.
  virtual void SetOccupiedPoints(const std::vector<Point>& points) = 0;
  // From now on the tower stands and may take targets.
  virtual void Stand() = 0;
  // Replaces the tower by its next level on the same cells; false when nothing happened (no
  // next level, or the tower was already replaced or removed in this frame).
  virtual bool Upgrade() = 0;
  // Frees the tower's cells (re-routing every enemy) and destroys it; false when it was
  // already replaced or removed in this frame.
  virtual bool Remove() = 0;
  // Replaces the tower by a standing copy of `level` on the same cells, the player's choices
  // (its targeting) kept: the copy's part that answers the tool, or nullptr when nothing
  // happened (no template, or the tower already replaced or removed in this frame).
  virtual Component* ReplaceWith(const Prefab& level) {
    (void)level;
    return nullptr;
  }
  // The copy the latest Upgrade or ReplaceWith put up in the tower's place, or nullptr.
  [[nodiscard]] virtual Component* Replacement() const { return nullptr; }
  // At a fork (the last level of a line) the ways an upgrade may take instead of a next
  // level: how many, and each one's price and template (empty beyond them).
  [[nodiscard]] virtual int BranchCount() const { return 0; }
  [[nodiscard]] virtual int BranchCost(int branch) const {
    (void)branch;
    return 0;
  }
  [[nodiscard]] virtual Prefab BranchTemplate(int branch) const {
    (void)branch;
    return {};
  }
};

}  // namespace gk
