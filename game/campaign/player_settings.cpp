// The player's settings: reading and checking them, and keeping a new choice.
#include "game/campaign/player_settings.h"

#include "engine/app/quality.h"
#include "engine/prefs/preference_store.h"

namespace gk {

StoredQuality ReadStoredQuality(const PreferenceStore& store) {
  StoredQuality out;
  if (!store.HasKey(kQualityKey)) return out;
  // GetInt answers the fallback for a text; two fallbacks tell a text from a number.
  const int a = store.GetInt(kQualityKey, -1);
  const int b = store.GetInt(kQualityKey, -2);
  if (a != b) {
    out.problem = "stored quality \"" + store.GetString(kQualityKey) +
                  "\" is not a level number 0.." + std::to_string(Quality::kLevelCount - 1) +
                  "; ignored";
    return out;
  }
  if (!Quality::IsLevel(a)) {
    out.problem = "stored quality " + std::to_string(a) + " is not a level 0.." +
                  std::to_string(Quality::kLevelCount - 1) + "; ignored";
    return out;
  }
  out.level = a;
  return out;
}

void StoreQuality(PreferenceStore& store, int level) {
  if (Quality::IsLevel(level)) store.SetInt(kQualityKey, level);
}

}  // namespace gk
