// UIController: the level's HUD. Switches the panels with the level's phases, forwards the
// buttons to the level controller and the placement tool, shows coins, wave counter, frame
// rate and build costs, runs the tower edit panel and spawns the pop-up messages.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/wave.h"

namespace gk {

class TowerBuilder;

class UIController : public Component {
  GK_COMPONENT(UIController)

  // The level's instance, published when the component is created.
  static thread_local Ref<UIController> current;

  Ref<Canvas> cameraCanvas;       // parent of the pop-up messages
  Ref<Text> FPSText;              // "FPS: " + the frame-rate figure
  Ref<Text> coinsAmountText;      // the coins
  Ref<Text> waveText;             // "Wave:" + n + "/" + total
  Ref<GameObject> victoryPanel;   // shown on victory
  Ref<GameObject> gameOverPanel;  // shown on defeat
  Ref<GameObject> pausePanel;     // shown while paused
  Prefab archerTwr;               // the four buildable tower kinds, for their build costs
  Prefab wizardTwr;
  Prefab sorcererTwr;
  Prefab mortarTwr;
  Ref<Text> archerCost;  // build cost of the kind of the same name
  Ref<Text> wizardCost;
  Ref<Text> mortarCost;
  Ref<Text> sorcererCost;
  Ref<Animator> editPanelAnimator;     // plays the edit panel's "Open"
  Ref<Text> upgradeCost;               // edit panel: the selected tower's upgrade cost
  Ref<Text> removeCost;                // edit panel: the selected tower's removal refund
  Ref<RectTransform> towerEditPanel;   // the tower edit panel
  Ref<Component> selectedTwr;          // the tower the edit panel describes
  Ref<Button> upgradeTwrBtn;           // edit panel: upgrade
  Ref<GameObject> maxLvlUpgradeImage;  // edit panel: shown when there is no next level
  Ref<Button> branchAButton;           // edit panel at a fork: the first branch (its Text child
  Ref<Button> branchBButton;           // tells name, price, effect) and the second
  Ref<RectTransform> removeTwrBtn;     // edit panel: remove; centred under the branches at a fork
  Ref<RectTransform> targetTwrBtn;     // edit panel: the targeting button, over the branch row
  Prefab missingMessage;               // pop-up of a missed hit
  Prefab criticalMessage;              // pop-up of a critical hit
  Prefab refusalMessage;               // pop-up of a refused drop; its Text takes the reason
  Prefab coinMessage;                  // pop-up of a sale's refund; its Text takes "+30"
  Ref<GameObject> startPanel;          // before play
  Ref<GameObject> gamePanel;           // while playing
  Ref<GameObject> enemyPanelParent;    // parent of the enemies' overhead panels
  Ref<Text> levelTitle;                // start panel: the level's name
  Ref<Text> levelHint;                 // start panel: the level's hint
  Ref<Text> healthText;                // the main tower's health, as a number
  Ref<Image> healthFill;               // and as a filled bar
  Ref<Text> nextWaveText;              // "Next wave in 5 s" during a relax period
  Ref<Text> waveStatus;                // "Wave 3 of 6 · 4 to come · 3 walking"
  Ref<GameObject> nextWaveButton;      // "next wave now", shown during a relax period
  Ref<GameObject> undoButton;          // takes the latest tower back, shown while it can
  Ref<GameObject> wavePreview;         // a row of the next wave's kinds and counts
  Prefab wavePreviewItem;              // one entry of the row: an Image and a Text inside
  Ref<Text> editTitle;                 // edit panel: the tower's name and level
  Ref<Text> editLevel;                 // edit panel: the level as marks, "●●○"
  Ref<Text> editFacts;                 // edit panel: its figures, and after the upgrade
  Ref<Text> editTarget;                // edit panel: the label of the targeting button
  Ref<Text> speedLabel;                // the game speed toggle's "x1", "x2", "x4"
  Ref<Text> startKinds;                // start panel: the kinds of enemy its waves bring
  Ref<Text> pauseTitle;                // the pause card's level name
  Ref<Text> victoryTitle;              // the victory card's level name
  Ref<Text> defeatTitle;               // the defeat card's level name
  Ref<Text> victoryFigures;            // health, time, killed and leaked, coins, per kind
  Ref<Text> defeatFigures;
  Ref<Text> victoryNeeds;   // what each star asks, and why one was lost
  Ref<Text> victoryEarned;  // "+2 stars, 5 in all", the levels the win opened
  Ref<Text> defeatLesson;   // the kinds that leaked most and a hint drawn from the run
  Ref<GameObject> victoryStars;     // three star images, filled one by one
  Ref<GameObject> nextLevelButton;  // victory: on to the next level, shown when it is open
  glm::vec3 editPanelPos{0};        // world point over which the edit panel floats

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void PlayBtnClick();
  void PauseBtnClick();
  void ResumeBtnClick();
  void MenuBtnClick();
  void RetryBtnClick();
  void NextLevelBtnClick();
  void RemoveBtnClick();
  void UpgradeBtnClick();
  // At a fork: the upgrade to the first or the second branch.
  void BranchABtnClick();
  void BranchBBtnClick();
  // The selected tower's next targeting mode; the panel stays open and shows it.
  void TargetBtnClick();
  void NextWaveBtnClick();
  // Takes back the latest placement or upgrade, before the first enemy (Ctrl+Z).
  void UndoBtnClick();
  void SpeedBtnClick();
  // The bestiary page, in place of the start or pause card it is opened from; Back returns.
  void BestiaryBtnClick();
  void BestiaryBackBtnClick();
  // Space: Play on the start panel, else the next wave now.
  void PlayOrNextWave();
  // Esc: gives up a drag picked by key, else closes the edit panel, else pauses or resumes.
  void Escape();
  // 1-4: a tower of that kind follows the pointer until a click drops it.
  void PickTowerByKey(const std::string& kind);
  [[nodiscard]] bool keyDragging() const { return keyDrag_; }

  // Redraws the coin text, then refreshes the edit panel.
  void UpdateCoins();
  // "Wave:" + (current + 1) + "/" + total.
  void SetWaveText(int currentWave, int total);
  // The start, pause and defeat cards' words about this level (its title, hint, enemies).
  void WriteLevelWords();
  // In Endless the level's best wave there as this play began; WaveCard::kNotEndless else.
  [[nodiscard]] int EndlessBest();
  void ShowVictoryPanel();
  void ShowGameOverPanel();
  void ShowEditPanel(const glm::vec3& point);
  void HideEditPanel();
  void CheckEditTwrPanel();
  void MissingMessage(const glm::vec3& point);
  void CriticalMessage(const glm::vec3& point);
  // Pops up why a tower could not stand there, at the point of the drop.
  void RefusalMessage(const std::string& reason, const glm::vec3& point);

  // The template a tower is upgraded to (its `nextLvlTower`), or an empty one.
  [[nodiscard]] static Prefab NextLevelOf(Component& tower);
  // The tower buttons light up when the coins pay for their kind, and dim when not.
  void RefreshTowerButtons();
  // "Archer tower, level 2" and the figures of the edit panel ("Damage 10 > 14", ...).
  [[nodiscard]] static std::string TowerTitle(const Component& tower);
  [[nodiscard]] static std::string TowerFacts(Component& tower);
  // The tower's level among its kind's levels (1 and 3 for "ArcherTower1" of three).
  [[nodiscard]] static int TowerLevel(const Component& tower);
  [[nodiscard]] static int TowerLevels(Component& tower);
  // The level as filled marks and the levels still to come as open ones: "●●○".
  [[nodiscard]] static std::string LevelMarks(int level, int levels);
  // The next wave's kinds and counts, in order of first appearance: ("Goblin", 5), ...
  [[nodiscard]] static std::vector<std::pair<std::string, int>> NextWaveKinds();
  // A wave's kinds and counts, in order of first appearance.
  [[nodiscard]] static std::vector<std::pair<std::string, int>> KindsOf(const Wave& wave);
  // Where the edit panel stands from the screen point it floats over (its anchoredPosition,
  // canvas units): `preferred` (above the point) while the whole panel fits between the
  // screen's edges, the top band of the HUD's cards kept clear; below the point when it
  // would leave at the top; slid in from a side edge. `screen` in pixels, `scale` pixels per
  // canvas unit, `size` and `pivot` the panel's.
  [[nodiscard]] static glm::vec2 EditPanelOffset(glm::vec2 point, glm::vec2 screen, float scale,
                                                 glm::vec2 size, glm::vec2 pivot,
                                                 glm::vec2 preferred);

 private:
  GameObject* CreatePopupMessage(const Prefab& message, const glm::vec3& point);
  // Pop-ups of a paused or ended game are hidden with the field.
  void ShowPopupsWithTheField();
  struct Popup {
    Ref<GameObject> copy;
    glm::vec3 at{0};    // the point it was asked for
    double since = 0;   // unscaled time it appeared
  };
  std::vector<Popup> popups_;  // the recent ones, to stack a new one above them
  void EditPanelMovement(const glm::vec3& point);
  void KeepEditPanelOnScreen();
  std::optional<glm::vec2> panelOffset_;  // the edit panel's own anchoredPosition (above)

  void ShowWaveInfo();
  // The branch buttons of a tower at a fork, with each branch's name, price and effect, lit
  // when the coins cover it; hidden for any other tower. The lines of the longer of the two
  // texts when the tower is at a fork, else 0.
  int ShowBranches(const Component& tower, int coins);
  // Carries out an upgrade of the selected tower (to its next level or a branch) and opens the
  // panel again on the tower that took its place, when the panel was open on it.
  void UpgradeKeepingThePanel(const std::function<void(TowerBuilder&)>& upgrade);
  // The panel as the template made it, grown by a row for the branch buttons when
  // `branchLines` > 0 (each as tall as that many lines need, Remove centred under them) and by
  // the title's lines past the first.
  void LayOutEditPanel(int branchLines, int titleLines);
  struct PlainEditPanel {
    glm::vec2 size{0};      // the panel's sizeDelta
    glm::vec2 removeAt{0};  // Remove's and the targeting button's anchoredPosition
    glm::vec2 targetAt{0};
    glm::vec2 titleAt{0};  // the title's box
    glm::vec2 titleSize{0};
    glm::vec2 factsAt{0};  // the figures' box
  };
  void TakePlainEditPanel();
  std::optional<PlainEditPanel> plainPanel_;  // as the template made it
  // The Undo button while there is something to take back, with the coins it pays.
  void ShowUndo();
  void HandleKeys();
  // What a key does: presses the HUD's button of `action`, or calls `handler` without one.
  void ByKey(const std::string& action, void (UIController::*handler)());
  void FillStars();
  // The end panels' figures: health, time, killed / leaked, coins earned, each kind's.
  [[nodiscard]] std::string EndFigures() const;
  [[nodiscard]] std::string DefeatLesson() const;
  [[nodiscard]] bool Playing() const;
  [[nodiscard]] bool EditPanelOpen() const;

  bool keyDrag_ = false;   // a drag started by a digit key: a click drops it
  int starsToShow_ = 0;    // stars of the victory
  int starsShown_ = 0;     // filled so far
  double nextStarAt_ = 0;  // unscaled time of the next one
  void ShowHealth();

  bool panelTowerShown_ = false;  // the open edit panel was opened on a live tower
  int previewWave_ = -2;          // the wave whose preview the row shows
  bool previewShown_ = false;
  bool previewStarted_ = false;
  std::uint64_t previewPalette_ = 0;  // the sign palette's version the marks were coloured in
  int nextWaveSecond_ = -1;  // the whole seconds nextWaveText shows
  int nextWaveBonus_ = -1;   // the bonus the next-wave button's label shows
  int endlessBest_ = -1;     // in Endless, the stored best wave as read once; -1 before
  bool endlessWords_ = false;  // the start card's words were written for Endless
  int undoRefund_ = -1;      // the refund the Undo button's label shows
};

inline thread_local Ref<UIController> UIController::current;

}  // namespace gk
