// UpgradesData: one tower kind's upgrade flags and their record.
#include "game/campaign/upgrades_data.h"

#include <cstdio>

#include "engine/core/context.h"
#include "engine/data/json_record.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/progress_keys.h"

namespace gk {

// Keeps one tower kind's five flags in step with a JSON record in the preference store. The fields
// reflected here are the ones that ToJson writes and FromJsonOverwrite fills. towerType picks the
// store key for both Load and Save, so it must be set before either runs. A purchase sets its flag
// and writes the whole record at once, so the record has to be read first or flags bought earlier
// would be written back as false.
void UpgradesData::Reflect(FieldVisitor& v) {
  GK_FIELD(v, up1);
  GK_FIELD(v, up2);
  GK_FIELD(v, up3);
  GK_FIELD(v, up4);
  GK_FIELD(v, up5);
  GK_FIELD(v, towerType);
}

void UpgradesData::Awake() { LoadOnce(); }

void UpgradesData::LoadOnce() {
  if (!loaded_) Load();
}

const char* UpgradesData::KeyFor(Type type) {
  switch (type) {
    case Type::Archer:
      return kArcherUpgradesKey;
    case Type::Wizard:
      return kWizardUpgradesKey;
    case Type::Mortar:
      return kMortarUpgradesKey;
    case Type::Sorcerer:
      return kSorcererUpgradesKey;
  }
  return nullptr;
}

void UpgradesData::Load() {
  const char* key = KeyFor(towerType);
  // Returning before loaded_ is set lets LoadOnce try again once towerType names a real kind.
  if (!key) return;
  loaded_ = true;
  const auto* store = context().Find<PreferenceStore>();
  data_ = store ? store->GetString(key) : std::string();
  // The read below overwrites towerType too, so the kind that chose the key is kept for the
  // comparison.
  const Type kind = towerType;
  (void)FromJsonOverwrite(data_, *this, std::string("the upgrade record \"") + key + "\"");
  if (towerType != kind) {
    // The key decides the kind: a record naming another kind must not move its flags there.
    std::fprintf(stderr, "gridkeep: the upgrade record \"%s\" names tower type %d; kept as %d\n",
                 key, static_cast<int>(towerType), static_cast<int>(kind));
    towerType = kind;
  }
}

void UpgradesData::Save() {
  const char* key = KeyFor(towerType);
  if (!key) return;
  // data_ takes the new text even when there is no store to write it to.
  data_ = ToJson(*this);
  if (PreferenceStore* store =
          ProgressStore(context(), std::string("the upgrade record \"") + key + "\"")) {
    store->SetString(key, data_);
  }
}

bool UpgradesData::IsUp(int i) const {
  switch (i) {
    case 1:
      return up1;
    case 2:
      return up2;
    case 3:
      return up3;
    case 4:
      return up4;
    case 5:
      return up5;
    default:
      return false;
  }
}

void UpgradesData::Up1Buy() {
  up1 = true;
  Save();
}
void UpgradesData::Up2Buy() {
  up2 = true;
  Save();
}
void UpgradesData::Up3Buy() {
  up3 = true;
  Save();
}
void UpgradesData::Up4Buy() {
  up4 = true;
  Save();
}
void UpgradesData::Up5Buy() {
  up5 = true;
  Save();
}

}  // namespace gk
