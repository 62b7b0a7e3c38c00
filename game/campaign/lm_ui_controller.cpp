// LMUIController: panel switching, the quality dropdown and quitting.
#include "game/campaign/lm_ui_controller.h"

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"

namespace gk {

void LMUIController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, upgradesPanel);
  GK_FIELD(v, mainPanel);
  GK_FIELD(v, qualityDropdown);
}

void LMUIController::Awake() {
  // Scene files bind no listeners; the dropdown's choice comes here.
  if (qualityDropdown)
    qualityDropdown->onValueChanged.AddListener([this](int step) { SetQuality(step); });
}

void LMUIController::Start() {
  // A level left from its pause, defeat or victory panel leaves the clock stopped; the menu's
  // easing (the map camera) needs it running.
  time().SetTimeScale(1);
  const auto* quality = context().Find<Quality>();
  if (!quality || !qualityDropdown) return;
  const int step = StepOf(quality->currentLevel());
  if (step >= 0) qualityDropdown->SetValue(step);
}

int LMUIController::StepOf(int engineLevel) {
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

void LMUIController::QuitGame() {
  if (auto* platform = context().Find<Platform>()) return platform->Quit();
  if (auto* engine = context().Find<Engine>()) engine->Quit();
}

void LMUIController::SetQuality(int qualityLevel) {
  if (qualityLevel < 0 || qualityLevel >= kQualitySteps) return;
  if (auto* quality = context().Find<Quality>())
    quality->SetQualityLevel(kQualityLevels[qualityLevel]);
}

}  // namespace gk
