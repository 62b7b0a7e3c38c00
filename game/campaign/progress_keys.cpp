// The campaign's keys and how its components reach the preference store.
#include "game/campaign/progress_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/display_settings.h"
#include "game/campaign/player_settings.h"

namespace gk {

// Prefix and level name joined as they are: level "Keep" is stored under "endless:Keep".
std::string EndlessBestKey(const std::string& level) { return kEndlessKeyPrefix + level; }

int EndlessBestWave(const PreferenceStore& store, const std::string& level) {
  return std::max(0, store.GetInt(EndlessBestKey(level)));
}

// A wave equal to the best does not write either. With 12 stored, wave 9 or 12 returns 12 and
// leaves the store alone, while wave 15 is stored and returned.
int RecordEndlessWave(PreferenceStore& store, const std::string& level, int wave) {
  const int best = EndlessBestWave(store, level);
  if (wave <= best) return best;
  store.SetInt(EndlessBestKey(level), wave);
  return wave;
}

std::string VariantStarKey(const std::string& level) { return kVariantKeyPrefix + level; }

bool HasVariantStar(const PreferenceStore& store, const std::string& level) {
  return store.GetInt(VariantStarKey(level)) == 1;
}

// Checking first makes the result true only for the first win, so a caller can tell a new star
// from a repeated one.
bool RecordVariantStar(PreferenceStore& store, const std::string& level) {
  if (HasVariantStar(store, level)) return false;
  store.SetInt(VariantStarKey(level), 1);
  return true;
}

void AddToWallet(PreferenceStore& store, int stars) {
  // Asks twice with different fallbacks: if the answers differ, they came from the fallbacks and
  // no number is stored. A stored 7 gives 7 and 7; a missing or unreadable value gives 0 and -1,
  // and the wallet starts from 0.
  const bool isNumber = store.GetInt(kStarsKey, 0) == store.GetInt(kStarsKey, -1);
  const int wallet = isNumber ? store.GetInt(kStarsKey, 0) : 0;
  // Added in 64 bits so the sum cannot overflow before it is capped: 2147483646 plus 3 is stored
  // as 2147483647. A negative `stars` counts as 0, so this never takes stars away.
  const std::int64_t sum = std::int64_t{wallet} + std::max(stars, 0);
  store.SetInt(kStarsKey, static_cast<std::int32_t>(std::min<std::int64_t>(
                              sum, std::numeric_limits<std::int32_t>::max())));
}

// Any name starting with one of the two prefixes is reserved, whatever follows it; the other keys
// must match in full. A new fixed key has to be added to this list to be protected from level
// names.
bool IsReservedProgressKey(std::string_view key) {
  if (key.starts_with(kEndlessKeyPrefix) || key.starts_with(kVariantKeyPrefix)) return true;
  for (const char* fixed : {kStarsKey, kArcherUpgradesKey, kWizardUpgradesKey, kMortarUpgradesKey,
                            kSorcererUpgradesKey, kInterfaceScaleKey, kFullscreenKey,
                            kWindowSizeKey, kQualityKey}) {
    if (key == fixed) return true;
  }
  for (int kind = 0; kind < kVolumeKinds; ++kind) {
    if (key == VolumeKey(static_cast<VolumeKind>(kind))) return true;
  }
  return false;
}

// Stops at the first clash. The entry number counts from 0.
std::string ReservedSceneNameProblem(const std::vector<std::string>& scenes) {
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (IsReservedProgressKey(scenes[i])) {
      return "entry " + std::to_string(i) + ": \"" + scenes[i] +
             "\" is a key the progress store keeps for itself; name the level otherwise";
    }
  }
  return {};
}

PreferenceStore* ProgressStore(const Context& context, const std::string& what) {
  auto* store = context.Find<PreferenceStore>();
  if (!store) std::fprintf(stderr, "gridkeep: no preference store; %s is not kept\n", what.c_str());
  return store;
}

}  // namespace gk
