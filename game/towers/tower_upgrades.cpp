// TowerUpgrades: the effects table of the shop's upgrades, reading the records, and applying
// the effects to a tower's figures.
#include "game/towers/tower_upgrades.h"

#include "engine/data/json_record.h"
#include "engine/prefs/preference_store.h"
#include "game/level/game_manager.h"
#include "game/towers/archer_tower.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/tower.h"
#include "game/towers/wizard_tower.h"

namespace gk {

namespace {

using Type = UpgradesData::Type;

// The shop's rows in order: archer, wizard, mortar, sorcerer; five upgrades each. Every
// description in the shop states its figure word for word (a test holds them together).
const TowerUpgrades::Effect kEffects[TowerUpgrades::kKinds][TowerUpgrades::kPerKind] = {
    {
        {"+10% range", [](TowerFigures& f) { f.range *= 1.10f; }},
        {"+0.25 accuracy", [](TowerFigures& f) { f.accuracy += 0.25f; }},
        {"+0.5 critical multiplier", [](TowerFigures& f) { f.damageMultiplier += 0.5f; }},
        {"+25% damage", [](TowerFigures& f) { f.damage *= 1.25f; }},
        {"-20% attack interval", [](TowerFigures& f) { f.cooldown *= 0.80f; }},
    },
    {
        {"+15% damage", [](TowerFigures& f) { f.damage *= 1.15f; }},
        {"-15% attack interval", [](TowerFigures& f) { f.cooldown *= 0.85f; }},
        {"+10% critical chance", [](TowerFigures& f) { f.criticalChance += 0.10f; }},
        {"+15% range", [](TowerFigures& f) { f.range *= 1.15f; }},
        {"+30% damage", [](TowerFigures& f) { f.damage *= 1.30f; }},
    },
    {
        {"+20% damage", [](TowerFigures& f) { f.damage *= 1.20f; }},
        {"+0.5 blast radius", [](TowerFigures& f) { f.AOERadius += 0.5f; }},
        {"-15% attack interval", [](TowerFigures& f) { f.cooldown *= 0.85f; }},
        {"+15% range", [](TowerFigures& f) { f.range *= 1.15f; }},
        {"+30% damage", [](TowerFigures& f) { f.damage *= 1.30f; }},
    },
    {
        {"poison lasts 2 s longer", [](TowerFigures& f) { f.poisonSeconds += 2; }},
        {"+15% weakness", [](TowerFigures& f) { f.weaknessPercent += 0.15f; }},
        {"+0.5 splash radius", [](TowerFigures& f) { f.AOERadius += 0.5f; }},
        {"-15% attack interval", [](TowerFigures& f) { f.cooldown *= 0.85f; }},
        {"+4 poison damage a tick", [](TowerFigures& f) { f.poisonDamage += 4; }},
    },
};

// Kinds count from 0 and upgrades from 1, which is why the lookups index with i - 1. Has, Set and
// EffectOf all ask here before touching an array. The kind is tested as well, because an enum can
// hold a number that none of its names stands for.
bool InRange(Type kind, int i) {
  const int k = static_cast<int>(kind);
  return k >= 0 && k < TowerUpgrades::kKinds && i >= 1 && i <= TowerUpgrades::kPerKind;
}

}  // namespace

TowerUpgrades TowerUpgrades::Read(const PreferenceStore* store) {
  TowerUpgrades upgrades;
  // Without a store the result is returned as constructed, with no record read.
  if (!store) return upgrades;
  for (int k = 0; k < kKinds; ++k) {
    // A fresh record for each kind, so nothing read for one tower type carries over to the next.
    UpgradesData record;
    // The loop index becomes the kind directly, so the enumerators must keep the order of the rows
    // in the effects table.
    record.towerType = static_cast<Type>(k);
    const char* key = UpgradesData::KeyFor(record.towerType);
    // A damaged record reads as nothing bought; the shop says what is wrong with it.
    if (!FromJsonOverwrite(store->GetString(key), record,
                           std::string("the upgrade record \"") + key + "\"")) {
      continue;
    }
    // The record counts upgrades from 1 and the array from 0: upgrade 1 lands in slot 0.
    for (int i = 1; i <= kPerKind; ++i) upgrades.bought_[k][i - 1] = record.IsUp(i);
  }
  return upgrades;
}

TowerUpgrades TowerUpgrades::All() {
  TowerUpgrades upgrades;
  for (auto& kind : upgrades.bought_) kind.fill(true);
  return upgrades;
}

bool TowerUpgrades::Has(Type kind, int i) const {
  // The range test must come first, as it guards the array access after it.
  return InRange(kind, i) && bought_[static_cast<int>(kind)][i - 1];
}

void TowerUpgrades::Set(Type kind, int i, bool bought) {
  // A kind or number outside the table is ignored without a report.
  if (InRange(kind, i)) bought_[static_cast<int>(kind)][i - 1] = bought;
}

const TowerUpgrades::Effect& TowerUpgrades::EffectOf(Type kind, int i) {
  // Callers get a reference, so the fallback is static and outlives the call. Its function changes
  // nothing, which lets a caller apply the result without checking it.
  static const Effect kNone{"", [](TowerFigures&) {}};
  return InRange(kind, i) ? kEffects[static_cast<int>(kind)][i - 1] : kNone;
}

// Tells the kind from the object's dynamic type, so a class derived from one of the four counts as
// that kind. When it returns false, kind is left unwritten and must not be read.
bool TowerUpgrades::KindOf(const Tower& tower, Type& kind) {
  if (dynamic_cast<const ArcherTower*>(&tower)) {
    kind = Type::Archer;
  } else if (dynamic_cast<const WizardTower*>(&tower)) {
    kind = Type::Wizard;
  } else if (dynamic_cast<const MortarTower*>(&tower)) {
    kind = Type::Mortar;
  } else if (dynamic_cast<const SorcererTower*>(&tower)) {
    kind = Type::Sorcerer;
  } else {
    return false;
  }
  return true;
}

// Works on a copy and applies the bought effects in ascending order, each on the result of the one
// before. Percentages therefore compound: a wizard's damage of 100 with upgrades 1 and 5 becomes
// 115 and then 149.5, not 145.
TowerFigures TowerUpgrades::Apply(const TowerFigures& base, Type kind) const {
  TowerFigures figures = base;
  for (int i = 1; i <= kPerKind; ++i) {
    if (Has(kind, i)) EffectOf(kind, i).apply(figures);
  }
  return figures;
}

TowerFigures EffectiveFigures(const Tower& tower) {
  // The call is virtual, so figures that a kind adds, such as the sorcerer's splash radius, are
  // included.
  const TowerFigures own = tower.Figures();
  Type kind;
  // The order matters: KindOf runs last and fills kind, which is read below only if it returned
  // true. A tower that already holds its upgrades, one with no current game manager and one of an
  // unknown kind all keep their own figures.
  if (tower.upgradesApplied() || !GameManager::current || !TowerUpgrades::KindOf(tower, kind))
    return own;
  return GameManager::current->upgrades().Apply(own, kind);
}

}  // namespace gk
