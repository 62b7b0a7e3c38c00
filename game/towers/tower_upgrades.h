// TowerUpgrades: what the shop's twenty upgrades do in a level. The level reads the four
// upgrade records once when it starts; every tower of a kind then gets the effects of that
// kind's bought upgrades when it is created (built from its button or put up by an upgrade),
// so its range, interval, damage and the rest are the figures it plays with and the HUD shows.
#pragma once

#include <array>
#include <string>

#include "game/campaign/upgrades_data.h"

namespace gk {

class PreferenceStore;
class Tower;

// A tower's playing figures: its own fields, and for the sorcerer what its bottles add to the
// poison and weakness they carry. Figures a kind does not have stay 0.
struct TowerFigures {
  float range = 0;             // actionRadius
  float cooldown = 0;          // seconds between attacks
  float damage = 0;            // per arrow, fireball or shell
  float criticalChance = 0;    // archer and wizard, 0..1
  float damageMultiplier = 0;  // of a critical hit
  float accuracy = 0;          // archer: upper bound of the hit roll
  float AOERadius = 0;         // mortar blast, sorcerer splash
  float poisonSeconds = 0;     // sorcerer: added to the poison's duration
  float poisonDamage = 0;      // sorcerer: added to each poison tick
  float weaknessPercent = 0;   // sorcerer: added to the weakness's defence fractions
};

class TowerUpgrades {
 public:
  static constexpr int kKinds = 4;
  static constexpr int kPerKind = 5;

  // One upgrade's effect on the figures, and the words of it the shop's description gives.
  struct Effect {
    const char* figure;  // as the description states it, e.g. "+10% range"
    void (*apply)(TowerFigures&);
  };

  // No upgrade bought.
  TowerUpgrades() = default;
  // The flags of the four upgrade records in `store` (none bought without a store or record).
  [[nodiscard]] static TowerUpgrades Read(const PreferenceStore* store);
  // Everything bought, for tests and measurements.
  [[nodiscard]] static TowerUpgrades All();

  // Upgrade `i` (1 to 5) of `kind` bought.
  [[nodiscard]] bool Has(UpgradesData::Type kind, int i) const;
  void Set(UpgradesData::Type kind, int i, bool bought);

  // The effect of upgrade `i` (1 to 5) of `kind`.
  [[nodiscard]] static const Effect& EffectOf(UpgradesData::Type kind, int i);
  // The kind of a tower, or false when it is none of the four.
  [[nodiscard]] static bool KindOf(const Tower& tower, UpgradesData::Type& kind);

  // The tower's fields with this level's effects of its kind applied.
  [[nodiscard]] TowerFigures Apply(const TowerFigures& base, UpgradesData::Type kind) const;

 private:
  std::array<std::array<bool, kPerKind>, kKinds> bought_{};  // [kind][i - 1]
};

// The figures of a tower as they play in this level: a standing tower's own (its effects are
// applied when it is created), a template's or an unstarted copy's with the running level's
// effects applied (the next level of a tower in the edit panel, say).
[[nodiscard]] TowerFigures EffectiveFigures(const Tower& tower);

}  // namespace gk
