// LevelManager: the wallet read once, shown, and written back every frame.
#include "game/campaign/level_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/progress_keys.h"
#include "game/campaign/upgrade_purchasing.h"

namespace gk {

void LevelManager::Reflect(FieldVisitor& v) {
  GK_FIELD(v, starsText);
  GK_FIELD(v, stars);
  GK_FIELD(v, starsBadge);
  GK_FIELD(v, starsBadgeText);
  GK_FIELD(v, shop);
}

void LevelManager::Start() {
  if (PreferenceStore* store = ProgressStore(context(), "the star wallet")) {
    if (!store->HasKey(kStarsKey)) store->SetInt(kStarsKey, 0);
    // A wallet stored as text (edited by hand) reads as 0; the next write makes it a number.
    if (store->GetInt(kStarsKey, 0) != store->GetInt(kStarsKey, -1)) {
      std::fprintf(stderr, "gridkeep: the star wallet (\"%s\") is not a number; it starts at 0\n",
                   kStarsKey);
    }
    stars = store->GetInt(kStarsKey, 0);
  }
  UpdateStars();
}

void LevelManager::Update() {
  // Setting the value the store already holds writes nothing, so this costs nothing when idle.
  if (auto* store = context().Find<PreferenceStore>()) store->SetInt(kStarsKey, stars);
}

void LevelManager::ChangeStars(int value) {
  // Added wide and held to the int range: a hand-edited wallet near its end must not wrap.
  const std::int64_t sum = static_cast<std::int64_t>(stars) + value;
  stars = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
  UpdateStars();
}

void LevelManager::UpdateStars() {
  if (starsText) starsText->text = std::to_string(stars);
  if (starsBadgeText) starsBadgeText->text = std::to_string(stars);
  ShowBadge();
}

void LevelManager::ShowBadge() {
  if (!starsBadge) return;
  // A badge says "something to buy now": stars alone, with nothing left they pay for, is not.
  starsBadge->SetActive(stars > 0 && (!shop || shop->CanBuyWith(stars)));
}

}  // namespace gk
