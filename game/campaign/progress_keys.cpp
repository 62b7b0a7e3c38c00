// The campaign's keys and how its components reach the preference store.
#include "game/campaign/progress_keys.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/display_settings.h"
#include "game/campaign/player_settings.h"

namespace gk {

std::string EndlessBestKey(const std::string& level) { return kEndlessKeyPrefix + level; }

int EndlessBestWave(const PreferenceStore& store, const std::string& level) {
  return std::max(0, store.GetInt(EndlessBestKey(level)));
}

int RecordEndlessWave(PreferenceStore& store, const std::string& level, int wave) {
  const int best = EndlessBestWave(store, level);
  if (wave <= best) return best;
  store.SetInt(EndlessBestKey(level), wave);
  return wave;
}

bool IsReservedProgressKey(std::string_view key) {
  if (key.starts_with(kEndlessKeyPrefix)) return true;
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
