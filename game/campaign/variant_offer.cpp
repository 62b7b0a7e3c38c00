// VariantOffer: the map's "Variant: <name>" button and the variant stars by the levels.
#include "game/campaign/variant_offer.h"

#include <algorithm>

#include "engine/app/scene_manager.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/progress_keys.h"
#include "game/level/level_variant.h"

namespace gk {

void VariantOffer::Reflect(FieldVisitor& v) {
  GK_FIELD(v, levels);
  GK_FIELD(v, offer);
  GK_FIELD(v, caption);
  GK_FIELD(v, starMark);
}

std::string VariantOffer::CheckLoaded() const {
  if (!levels)
    return "field \"levels\": the map's LevelsController is needed to know the selection";
  if (!offer) return "field \"offer\": the button that offers the variant is needed";
  return {};
}

void VariantOffer::Start() {
  MarkVariantStars();
  ShowOffer();
  // The first view was chosen before the offer hung under its level: again, with it.
  if (levels && !offered_.empty()) levels->ShowSelectionOnMap();
}

void VariantOffer::Update() {
  if (!levels || levels->selectedLvlId == shownFor_) return;
  ShowOffer();
  if (!offered_.empty()) levels->KeepSelectionClear();
}

const std::string& VariantOffer::VariantNameOf(const std::string& levelId) {
  auto known = names_.find(levelId);
  if (known != names_.end()) return known->second;
  std::string name;
  // Built only to be read, never woken, and gone at the end of the call.
  if (auto* scenes = context().Find<SceneManager>(); scenes && scenes->IndexOf(levelId) >= 0) {
    SceneBuild level = scenes->BuildUnwoken(levelId);
    if (level.scene) {
      if (const LevelVariant* variant = LevelVariant::Of(*level.scene)) name = variant->name;
    }
  }
  return names_[levelId] = name;
}

void VariantOffer::ShowOffer() {
  shownFor_ = levels ? levels->selectedLvlId : std::string();
  offered_.clear();
  if (levels) {
    const auto& all = levels->levels();
    const auto it = std::find_if(all.begin(), all.end(), [&](const LevelsController::Level& l) {
      return l.levelId == shownFor_;
    });
    // Offered once the level is won: a variant is the level played again, harder.
    if (it != all.end() && it->isPassed && !it->isLocked) offered_ = VariantNameOf(it->levelId);
  }
  if (caption && !offered_.empty()) caption->text = "Variant: " + offered_;
  // Under the level's own captions, where it is seen as that level's and covers no other.
  LevelMarker* marker = levels && !offered_.empty() ? levels->MarkerOf(shownFor_) : nullptr;
  if (auto* rect = offer ? offer->GetComponent<RectTransform>() : nullptr; rect && marker)
    marker->Hang(*rect);
  if (offer && offer->activeSelf() != !offered_.empty()) offer->SetActive(!offered_.empty());
}

void VariantOffer::Play() {
  if (offered_.empty() || !levels) return;
  levels->PlaySelected(true);
}

void VariantOffer::MarkVariantStars() {
  const auto* store = context().Find<PreferenceStore>();
  if (!store || !starMark || !levels) return;
  for (const LevelsController::Level& level : levels->levels()) {
    Button* button = level.levelButton.get();
    if (!button || !HasVariantStar(*store, level.levelId)) continue;
    Transform& at = button->transform();
    GameObject* mark = Instantiate(starMark, glm::vec3(0), glm::quat(1, 0, 0, 0), &at);
    mark->transform().SetPosition(at.position());
  }
}

}  // namespace gk
