// UIController: panels, texts, buttons and the tower edit panel of the level's HUD.
#include "game/level/ui_controller.h"

namespace gk {

void UIController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, enemyPanelParent);
  GK_FIELD(v, editPanelPos);
}

void UIController::Awake() { current = this; }
void UIController::Start() {}
void UIController::Update() {}
void UIController::PlayBtnClick() {}
void UIController::PauseBtnClick() {}
void UIController::ResumeBtnClick() {}
void UIController::MenuBtnClick() {}
void UIController::RetryBtnClick() {}
void UIController::RemoveBtnClick() {}
void UIController::UpgradeBtnClick() {}
void UIController::UpdateCoins() {}
void UIController::SetWaveText(int, int) {}
void UIController::ShowVictoryPanel() {}
void UIController::ShowGameOverPanel() {}
void UIController::ShowEditPanel(const glm::vec3&) {}
void UIController::HideEditPanel() {}
void UIController::CheckEditTwrPanel() {}
void UIController::MissingMessage(const glm::vec3&) {}
void UIController::CriticalMessage(const glm::vec3&) {}

}  // namespace gk
