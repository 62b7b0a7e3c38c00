// LMUIController: panel switching, the quality dropdown and quitting.
#include "game/campaign/lm_ui_controller.h"

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/player_settings.h"

namespace gk {

void LMUIController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, upgradesPanel);
  GK_FIELD(v, mainPanel);
  GK_FIELD(v, qualityDropdown);
  GK_FIELD(v, settingsPanel);
  GK_FIELD(v, storeNotice);
  GK_FIELD(v, storeNoticeText);
}

void LMUIController::Awake() {
  // Scene files bind no listeners; the player's pick comes here, a repeated pick too.
  if (qualityDropdown)
    qualityDropdown->onOptionChosen.AddListener([this](int step) { SetQuality(step); });
  // Whoever changes the level, the dropdown follows.
  if (auto* quality = context().Find<Quality>()) {
    // The id is kept for OnDestroy: the lambda captures this and must not be called after the
    // component is gone.
    qualityListener_ = quality->AddListener([this](const QualityLevel&, const QualityLevel&) {
      if (const auto* q = context().Find<Quality>()) ShowLevel(q->currentLevel());
    });
  }
}

void LMUIController::OnDestroy() {
  if (qualityListener_ == 0) return;
  if (auto* quality = context().Find<Quality>()) quality->RemoveListener(qualityListener_);
  qualityListener_ = 0;
}

void LMUIController::Start() {
  // A level left from its pause, defeat or victory panel leaves the clock stopped; the menu's
  // easing (the map camera) needs it running.
  time().SetTimeScale(1);
  if (const auto* quality = context().Find<Quality>()) ShowLevel(quality->currentLevel());
  // Said on stderr too, but a player looks at the screen.
  const auto* store = context().Find<PreferenceStore>();
  const std::string notice = store ? store->PlayerNotice() : std::string();
  if (storeNoticeText && !notice.empty()) storeNoticeText->text = notice;
  if (storeNotice) storeNotice->SetActive(!notice.empty());
}

void LMUIController::ShowLevel(int engineLevel) {
  if (!qualityDropdown) return;
  Dropdown& d = *qualityDropdown;
  // A copy: edits reach the dropdown only through SetOptions.
  std::vector<std::string> options = d.options();
  const int step = StepOf(engineLevel);
  if (static_cast<int>(options.size()) < kQualitySteps) {  // a scene without the four steps
    if (step >= 0) d.SetValueWithoutNotify(step);
    return;
  }
  const bool extraShown = static_cast<int>(options.size()) > kQualitySteps;
  if (step >= 0) {
    if (extraShown) {
      options.resize(kQualitySteps);
      d.SetOptions(options);
    }
    d.SetValueWithoutNotify(step);
    return;
  }
  // Guards the index into Levels() below.
  if (!Quality::IsLevel(engineLevel)) return;
  // Cutting back to four first replaces an earlier extra option. Going from level 1 to level 2
  // therefore still leaves five options, with index 4 chosen.
  options.resize(kQualitySteps);
  options.push_back(Quality::Levels()[static_cast<std::size_t>(engineLevel)].name);
  d.SetOptions(options);
  d.SetValueWithoutNotify(kQualitySteps);
}

int LMUIController::StepOf(int engineLevel) {
  // Level 5 gives step 2; level 4 is in no step and gives -1.
  for (int i = 0; i < kQualitySteps; ++i) {
    if (kQualityLevels[i] == engineLevel) return i;
  }
  return -1;
}

void LMUIController::ShowUpgradesPanel() {
  if (upgradesPanel) upgradesPanel->SetActive(true);
  if (mainPanel) mainPanel->SetActive(false);
}

void LMUIController::HideUpgradesPanel() {
  if (upgradesPanel) upgradesPanel->SetActive(false);
  if (mainPanel) mainPanel->SetActive(true);
}

void LMUIController::ShowSettingsPanel() {
  if (settingsPanel) settingsPanel->SetActive(true);
}

void LMUIController::HideSettingsPanel() {
  if (settingsPanel) settingsPanel->SetActive(false);
}

void LMUIController::QuitGame() {
  // The engine is asked to quit only when the context holds no Platform.
  if (auto* platform = context().Find<Platform>()) return platform->Quit();
  if (auto* engine = context().Find<Engine>()) engine->Quit();
}

void LMUIController::SetQuality(int qualityLevel) {
  auto* quality = context().Find<Quality>();
  if (!quality) return;
  // Stays -1 for an index with no level behind it, which ends the call below.
  int level = -1;
  if (qualityLevel >= 0 && qualityLevel < kQualitySteps) {
    level = kQualityLevels[qualityLevel];
  } else if (qualityLevel == kQualitySteps && qualityDropdown &&
             static_cast<int>(qualityDropdown->options().size()) > kQualitySteps) {
    level = quality->currentLevel();  // the fifth option: the level running
  }
  if (level < 0) return;
  quality->ApplyQualityLevel(level);
  // The engine level is stored, not the dropdown index. Without a store the level still applies to
  // this run.
  if (auto* store = context().Find<PreferenceStore>()) StoreQuality(*store, level);
}

}  // namespace gk
