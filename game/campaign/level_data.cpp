// LevelData: level records written to and read from the preference store.
#include "game/campaign/level_data.h"

#include <cstdio>

#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/progress_keys.h"

namespace gk {

void LevelData::Reflect(FieldVisitor& v) {
  GK_FIELD(v, starAmount);
  GK_FIELD(v, isPassed);
}

void LevelData::Save(const std::string& levelId) { Save(levelId, *this); }

void LevelData::StoreText(const std::string& levelId, const std::string& text) {
  if (IsReservedProgressKey(levelId)) {
    // Writing there would overwrite the wallet or an upgrade record.
    std::fprintf(stderr, "gridkeep: level id \"%s\" is a reserved key; its record is not stored\n",
                 levelId.c_str());
    return;
  }
  if (PreferenceStore* store =
          ProgressStore(context(), "the record of level \"" + levelId + "\"")) {
    store->SetString(levelId, text);
  }
}

std::string LevelData::ReadText(const std::string& levelId) const {
  if (IsReservedProgressKey(levelId)) return {};
  const PreferenceStore* store = context().Find<PreferenceStore>();
  if (!store || !store->HasKey(levelId)) return {};
  std::string text = store->GetString(levelId);
  if (text.empty() && store->GetInt(levelId, -1) == store->GetInt(levelId, -2)) {
    // Same answer for two fallbacks: the key holds a number, not a record.
    std::fprintf(stderr,
                 "gridkeep: the record of level \"%s\" is a number, not a record; ignored\n",
                 levelId.c_str());
  }
  return text;
}

}  // namespace gk
