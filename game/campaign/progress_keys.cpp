// The campaign's keys and how its components reach the preference store.
#include "game/campaign/progress_keys.h"

#include <cstdio>

#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/display_settings.h"

namespace gk {

bool IsReservedProgressKey(std::string_view key) {
  for (const char* fixed : {kStarsKey, kArcherUpgradesKey, kWizardUpgradesKey, kMortarUpgradesKey,
                            kSorcererUpgradesKey, kInterfaceScaleKey, kFullscreenKey,
                            kWindowSizeKey}) {
    if (key == fixed) return true;
  }
  return false;
}

PreferenceStore* ProgressStore(const Context& context, const std::string& what) {
  auto* store = context.Find<PreferenceStore>();
  if (!store) std::fprintf(stderr, "gridkeep: no preference store; %s is not kept\n", what.c_str());
  return store;
}

}  // namespace gk
