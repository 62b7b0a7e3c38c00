// UIController: the level's HUD. Switches the panels with the level's phases, forwards the
// buttons to the level controller and the placement tool, shows coins, wave counter, frame
// rate and build costs, runs the tower edit panel and spawns the pop-up messages.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class UIController : public Component {
  GK_COMPONENT(UIController)

  // The level's instance, published when the component is created.
  static Ref<UIController> current;

  Ref<GameObject> enemyPanelParent;  // parent of the enemies' overhead panels
  glm::vec3 editPanelPos{0};         // world point over which the edit panel floats

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void PlayBtnClick();
  void PauseBtnClick();
  void ResumeBtnClick();
  void MenuBtnClick();
  void RetryBtnClick();
  void RemoveBtnClick();
  void UpgradeBtnClick();

  // Redraws the coin text, then refreshes the edit panel.
  void UpdateCoins();
  // "Wave:" + (current + 1) + "/" + total.
  void SetWaveText(int currentWave, int total);
  void ShowVictoryPanel();
  void ShowGameOverPanel();
  void ShowEditPanel(const glm::vec3& point);
  void HideEditPanel();
  void CheckEditTwrPanel();
  void MissingMessage(const glm::vec3& point);
  void CriticalMessage(const glm::vec3& point);
};

inline Ref<UIController> UIController::current;

}  // namespace gk
