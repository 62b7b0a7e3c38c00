// LevelVariant: the rule's checks, its changes to the level, and the variant star.
#include "game/level/level_variant.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/battlefield/main_tower.h"
#include "game/campaign/progress_keys.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/campaign/play_choice.h"

namespace gk {

// Awake asks the run's PlayChoice whether this scene is played as its variant and, if so, sets
// played_ and rewrites the spawner, controller and keep in place. The static lookups tell a
// variant that merely exists from one in play, and RecordWin pays the wallet for a first win only.
// CheckLoaded judges the same fields Apply later writes, so a new field needs a place in both.
void LevelVariant::Reflect(FieldVisitor& v) {
  GK_FIELD(v, name);
  GK_FIELD(v, rule);
  GK_FIELD(v, waves);
  GK_FIELD(v, coins);
  GK_FIELD(v, keepHealth);
  GK_FIELD(v, enemySpeed);
  GK_FIELD(v, killPay);
}

std::string LevelVariant::CheckLoaded() const {
  if (name.empty()) return "field \"name\": a variant needs a name, the map offers it by it";
  if (name.size() > kMaxName) {
    return "field \"name\": at most " + std::to_string(kMaxName) + " characters, got " +
           std::to_string(name.size());
  }
  if (rule.empty()) return "field \"rule\": a variant needs its rule in a line for the start card";
  if (rule.size() > kMaxRule) {
    return "field \"rule\": at most " + std::to_string(kMaxRule) + " characters, got " +
           std::to_string(rule.size());
  }
  if (coins < -1) {
    return "field \"coins\": expected starting coins of 0 or more (-1 keeps the level's), got " +
           std::to_string(coins);
  }
  // Written as a negated comparison so that NaN, which fails every ordering test, is refused too.
  // Infinity would pass it, hence isfinite; the two factors below need no such test because their
  // upper bound stops infinity.
  if (!(keepHealth >= 0) || !std::isfinite(keepHealth)) {
    return "field \"keepHealth\": expected the keep's health above 0 (0 keeps the level's)";
  }
  if (!(enemySpeed > 0) || enemySpeed > kMaxSpeed) {
    return "field \"enemySpeed\": expected a factor above 0 and at most 4 (1 keeps the speeds)";
  }
  if (!(killPay >= 0) || killPay > kMaxPay) {
    return "field \"killPay\": expected a factor from 0 to 4 (1 keeps the pay)";
  }
  if (!waves.empty()) {
    if (waves.back().enemyList.empty()) {
      return "field \"waves[" + std::to_string(waves.size() - 1) +
             "].enemyList\": the last wave needs at least one group of enemies, or the variant "
             "could never be won";
    }
    if (std::string e = EnemyFactory::CheckWaves(waves, "waves"); !e.empty()) return e;
  }
  // Exact float comparison works here because untouched fields hold exactly 0 and 1. Writing those
  // defaults out in the data still counts as changing nothing.
  if (waves.empty() && coins < 0 && keepHealth == 0 && enemySpeed == 1 && killPay == 1) {
    return "the variant changes nothing: give it waves, coins, keepHealth, enemySpeed or killPay";
  }
  return {};
}

void LevelVariant::Awake() {
  if (!PlayChoice::Of(context()).IsVariant(scene().name())) return;
  played_ = true;
  Apply();
}

void LevelVariant::Apply() {
  Scene& level = scene();
  if (auto* factory = level.FindObjectOfType<EnemyFactory>()) {
    if (!waves.empty()) {
      // The factory gets a copy, so the scales set below land in its list and this component's own
      // waves stay as loaded.
      factory->waves = waves;
      factory->waveCounter = 0;
    }
    for (Wave& wave : factory->waves) {
      for (EnemyWave& group : wave.enemyList) {
        // Assigned, not multiplied: each group's previous scale is replaced, also when the level's
        // own waves are kept.
        group.speedScale = enemySpeed;
        group.payScale = killPay;
      }
    }
  }
  if (auto* game = level.FindObjectOfType<GameManager>()) {
    // Zero is a real choice, a start without coins, so only a negative value leaves the level's
    // coins alone.
    if (coins >= 0) game->coins = coins;
    // The start card's line about the level tells the rule instead.
    game->hint = "Variant: " + name + ". " + rule;
  }
  if (auto* keep = level.FindObjectOfType<MainTower>(); keep && keepHealth > 0) {
    keep->health = keepHealth;  // before its Start, which takes it as the starting health
  }
}

LevelVariant* LevelVariant::Of(Scene& scene) { return scene.FindObjectOfType<LevelVariant>(); }

bool LevelVariant::AskedFor(Scene& scene) {
  return Of(scene) && PlayChoice::Of(scene.context()).IsVariant(scene.name());
}

LevelVariant* LevelVariant::PlayedIn(Scene& scene) {
  LevelVariant* variant = Of(scene);
  // played_ stays false until Awake has run, so before then this gives nullptr even for a variant
  // that AskedFor confirms.
  return variant && variant->played() ? variant : nullptr;
}

std::string LevelVariant::RecordWin() {
  PreferenceStore* store = ProgressStore(context(), "the variant star");
  if (!store) return "Variant star not kept: progress is not being saved";
  // The star is recorded before the wallet is paid, and a star already held returns here, so
  // repeated wins add nothing to the wallet.
  if (!RecordVariantStar(*store, scene().name())) {
    return "Variant star earned before: " + name + " won again";
  }
  // Variant stars pay into the shop's wallet; the campaign's locks count level stars only.
  AddToWallet(*store, 1);
  return "Variant star earned: " + name + " won, +1 star for the shop";
}

}  // namespace gk
