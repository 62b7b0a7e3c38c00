// UIController: panels, texts, buttons, the tower edit panel and the pop-ups of the HUD.
#include "game/level/ui_controller.h"

#include <string>
#include <utility>

#include "engine/core/scene.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
constexpr const char* kOpenState = "Open";

void Show(const Ref<GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void Write(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}

// The tower component of a live tower or a tower template's root, or nullptr.
const BuildableTower* TowerOn(const GameObject* object) {
  if (!object) return nullptr;
  for (const auto& c : object->components()) {
    if (c->destroyed()) continue;
    if (const auto* tower = dynamic_cast<const BuildableTower*>(c.get())) return tower;
  }
  return nullptr;
}

// The build cost written on a tower button, from the tower template's own prices.
std::string BuildCostOf(const Prefab& tower) {
  const BuildableTower* prices = TowerOn(tower.root);
  return prices ? std::to_string(prices->BuildCost()) : std::string();
}
}  // namespace

void UIController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, cameraCanvas);
  GK_FIELD(v, FPSText);
  GK_FIELD(v, coinsAmountText);
  GK_FIELD(v, waveText);
  GK_FIELD(v, victoryPanel);
  GK_FIELD(v, gameOverPanel);
  GK_FIELD(v, pausePanel);
  GK_FIELD(v, archerTwr);
  GK_FIELD(v, wizardTwr);
  GK_FIELD(v, sorcererTwr);
  GK_FIELD(v, mortarTwr);
  GK_FIELD(v, archerCost);
  GK_FIELD(v, wizardCost);
  GK_FIELD(v, mortarCost);
  GK_FIELD(v, sorcererCost);
  GK_FIELD(v, editPanelAnimator);
  GK_FIELD(v, upgradeCost);
  GK_FIELD(v, removeCost);
  GK_FIELD(v, towerEditPanel);
  GK_FIELD(v, upgradeTwrBtn);
  GK_FIELD(v, maxLvlUpgradeImage);
  GK_FIELD(v, missingMessage);
  GK_FIELD(v, criticalMessage);
  GK_FIELD(v, refusalMessage);
  GK_FIELD(v, startPanel);
  GK_FIELD(v, gamePanel);
  GK_FIELD(v, enemyPanelParent);
  GK_FIELD(v, levelTitle);
  GK_FIELD(v, levelHint);
}

void UIController::Awake() { current = this; }

void UIController::Start() {
  // A kind without a template keeps the text its layout gives it.
  const std::pair<const Prefab*, const Ref<Text>*> costs[] = {{&archerTwr, &archerCost},
                                                              {&wizardTwr, &wizardCost},
                                                              {&mortarTwr, &mortarCost},
                                                              {&sorcererTwr, &sorcererCost}};
  for (const auto& [tower, text] : costs) {
    if (std::string cost = BuildCostOf(*tower); !cost.empty()) Write(*text, cost);
  }
  // The panels are shared by every level; the words about this one come from its controller.
  if (GameManager::current) {
    Write(levelTitle, GameManager::current->Title());
    Write(levelHint, GameManager::current->hint);
  }
}

void UIController::Update() {
  // The panel describes one tower: once that tower is gone (sold, upgraded away) it closes.
  if (panelTowerShown_ && towerEditPanel && towerEditPanel->gameObject()->activeSelf()) {
    const Component* tower = selectedTwr.get();
    if (!tower || tower->destroyed()) HideEditPanel();
  }
  EditPanelMovement(editPanelPos);
  if (GameManager::current)
    Write(FPSText, "FPS: " + std::to_string(GameManager::current->GetFPS()));
}

void UIController::PlayBtnClick() {
  Show(startPanel, false);
  Show(gamePanel, true);
  if (GameManager::current) GameManager::current->StartGame();
}

void UIController::PauseBtnClick() {
  HideEditPanel();  // it would float over the pause panel's buttons
  Show(pausePanel, true);
  Show(gamePanel, false);
  if (GameManager::current) GameManager::current->PauseGame();
}

void UIController::ResumeBtnClick() {
  Show(pausePanel, false);
  Show(gamePanel, true);
  if (GameManager::current) GameManager::current->ResumeGame();
}

void UIController::MenuBtnClick() {
  if (GameManager::current) GameManager::current->GoToMenu();
}

void UIController::RetryBtnClick() {
  if (GameManager::current) GameManager::current->RetryGame();
}

void UIController::RemoveBtnClick() {
  if (TowerBuilder::current) TowerBuilder::current->RemoveTower();
}

void UIController::UpgradeBtnClick() {
  if (TowerBuilder::current) TowerBuilder::current->UpgradeTower();
}

void UIController::UpdateCoins() {
  if (GameManager::current)
    Write(coinsAmountText, std::to_string(GameManager::current->GetCoins()));
  CheckEditTwrPanel();
}

void UIController::SetWaveText(int currentWave, int total) {
  Write(waveText, "Wave:" + std::to_string(currentWave + 1) + "/" + std::to_string(total));
}

void UIController::ShowVictoryPanel() {
  Show(gamePanel, false);
  Show(victoryPanel, true);
}

void UIController::ShowGameOverPanel() {
  Show(gamePanel, false);
  Show(gameOverPanel, true);
}

void UIController::ShowEditPanel(const glm::vec3& point) {
  if (towerEditPanel) towerEditPanel->gameObject()->SetActive(true);
  if (editPanelAnimator) editPanelAnimator->Play(kOpenState);
  CheckEditTwrPanel();
  panelTowerShown_ = selectedTwr && !selectedTwr->destroyed();
  editPanelPos = point;
  EditPanelMovement(point);
}

void UIController::HideEditPanel() {
  panelTowerShown_ = false;
  if (towerEditPanel) towerEditPanel->gameObject()->SetActive(false);
}

void UIController::CheckEditTwrPanel() {
  selectedTwr = TowerBuilder::current ? TowerBuilder::current->curSelectedTower : nullptr;
  Component* tower = selectedTwr.get();
  if (!tower || tower->destroyed()) return;  // nothing selected, or the selected tower is gone
  const BuildableTower* prices = TowerOn(tower->gameObject());
  if (!prices) return;
  Write(upgradeCost, std::to_string(prices->UpgradeCost()));
  Write(removeCost, std::to_string(prices->RemoveCost()));
  const int coins = GameManager::current ? GameManager::current->GetCoins() : 0;
  if (upgradeTwrBtn) upgradeTwrBtn->interactable = coins >= prices->UpgradeCost();
  const bool hasNext = !NextLevelOf(*tower).empty();
  if (upgradeTwrBtn) upgradeTwrBtn->gameObject()->SetActive(hasNext);
  Show(maxLvlUpgradeImage, !hasNext);
}

void UIController::MissingMessage(const glm::vec3& point) {
  CreatePopupMessage(missingMessage, point);
}

void UIController::CriticalMessage(const glm::vec3& point) {
  CreatePopupMessage(criticalMessage, point);
}

Prefab UIController::NextLevelOf(Component& tower) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  return t ? t->nextLvlTower : Prefab{};
}

void UIController::RefusalMessage(const std::string& reason, const glm::vec3& point) {
  GameObject* copy = CreatePopupMessage(refusalMessage, point);
  if (!copy) return;
  Text* text = copy->GetComponent<Text>();
  if (!text) text = copy->GetComponentInChildren<Text>(true);
  if (text) text->text = reason;
}

GameObject* UIController::CreatePopupMessage(const Prefab& message, const glm::vec3& point) {
  if (!message) return nullptr;
  Transform* parent = cameraCanvas ? &cameraCanvas->transform() : nullptr;
  // Placed as the template sits under its parent, then moved to the point.
  const Transform& placement = message.root->transform();
  const glm::vec3 at =
      parent ? parent->TransformPoint(placement.localPosition()) : placement.localPosition();
  GameObject* copy = scene().Instantiate(message, at, placement.rotation(), parent);
  copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  copy->transform().SetPosition(point);
  return copy;
}

void UIController::EditPanelMovement(const glm::vec3& point) {
  if (!towerEditPanel || !towerEditPanel->gameObject()->activeSelf()) return;
  towerEditPanel->transform().SetPosition(point);
}

}  // namespace gk
