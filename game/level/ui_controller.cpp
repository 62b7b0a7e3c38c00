// UIController: panels, texts, buttons, the tower edit panel and the pop-ups of the HUD.
#include "game/level/ui_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/display.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/campaign/progress_keys.h"
#include "game/enemies/enemy.h"
#include "game/level/bestiary.h"
#include "game/level/edit_panel_place.h"
#include "game/level/end_card.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/kind_mark.h"
#include "game/level/placement_view.h"
#include "game/level/sign_palette.h"
#include "game/level/text_wrap.h"
#include "game/level/tower_button.h"
#include "game/level/wave_card.h"
#include "game/towers/archer_tower.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/tower.h"
#include "game/towers/tower_upgrades.h"
#include "game/towers/wizard_tower.h"

namespace gk {

namespace {
constexpr const char* kOpenState = "Open";

// Show and Write both skip an empty reference, so a layout that leaves a panel or text unassigned
// loses just that piece and the callers need no checks of their own.
void Show(const Ref<GameObject>& panel, bool shown) {
  if (panel) panel->SetActive(shown);
}

void Write(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}

// The template of the kind of that name among the level's waves (empty when none has it).
Prefab KindIn(const EnemyFactory& factory, const std::string& name) {
  for (const Wave& wave : factory.waves) {
    for (const EnemyWave& group : wave.enemyList) {
      if (group.enemy.name == name) return group.enemy;
    }
  }
  return {};
}

// About how wide a line of the HUD's font is, in canvas units: its average letter is about
// three fifths of the font size wide (digits and capitals more, 'i' and 'l' less).
float TextWidth(const std::string& line, int fontSize) {
  // "5 Goblin" at font size 18 is 8 characters: 0.6 * 18 * 8 = 86.4, rounded up to 87, plus 4
  // spare units makes 91. The length is in bytes, so a letter stored in several bytes counts as
  // several.
  return std::ceil(0.6f * static_cast<float>(fontSize) * static_cast<float>(line.size())) + 4;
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
  // The empty string means that no price was found, which keeps it apart from "0" for a free
  // tower. Start relies on this to leave the layout's text alone.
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
  GK_FIELD(v, coinMessage);
  GK_FIELD(v, startPanel);
  GK_FIELD(v, gamePanel);
  GK_FIELD(v, enemyPanelParent);
  GK_FIELD(v, levelTitle);
  GK_FIELD(v, levelHint);
  GK_FIELD(v, healthText);
  GK_FIELD(v, healthFill);
  GK_FIELD(v, nextWaveText);
  GK_FIELD(v, waveStatus);
  GK_FIELD(v, nextWaveButton);
  GK_FIELD(v, undoButton);
  GK_FIELD(v, branchAButton);
  GK_FIELD(v, branchBButton);
  GK_FIELD(v, removeTwrBtn);
  GK_FIELD(v, targetTwrBtn);
  GK_FIELD(v, wavePreview);
  GK_FIELD(v, wavePreviewItem);
  GK_FIELD(v, editTitle);
  GK_FIELD(v, editLevel);
  GK_FIELD(v, editFacts);
  GK_FIELD(v, editTarget);
  GK_FIELD(v, speedLabel);
  GK_FIELD(v, startKinds);
  GK_FIELD(v, pauseTitle);
  GK_FIELD(v, victoryTitle);
  GK_FIELD(v, defeatTitle);
  GK_FIELD(v, victoryFigures);
  GK_FIELD(v, defeatFigures);
  GK_FIELD(v, victoryNeeds);
  GK_FIELD(v, victoryEarned);
  GK_FIELD(v, defeatLesson);
  GK_FIELD(v, victoryStars);
  GK_FIELD(v, nextLevelButton);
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
  WriteLevelWords();
  // The wave counter counts from the first wave before it comes, with the level's total.
  if (const EnemyFactory* factory = EnemyFactory::current.get(); factory && !factory->started())
    SetWaveText(0, static_cast<int>(factory->waves.size()));
  RefreshTowerButtons();
  ShowHealth();
  ShowWaveInfo();
}

void UIController::Update() {
  // The panel describes one tower: once that tower is gone (sold, upgraded away) it closes.
  if (panelTowerShown_ && towerEditPanel && towerEditPanel->gameObject()->activeSelf()) {
    const Component* tower = selectedTwr.get();
    if (!tower || tower->destroyed()) HideEditPanel();
  }
  EditPanelMovement(editPanelPos);
  ShowPopupsWithTheField();
  if (GameManager::current)
    Write(FPSText, "FPS: " + std::to_string(GameManager::current->GetFPS()));
  // The frame rate is a developer's figure: shown only with the debug overlay (F3).
  if (FPSText) {
    const bool overlay = DebugDraw::Of(context()).enabled();
    if (FPSText->gameObject()->activeSelf() != overlay) FPSText->gameObject()->SetActive(overlay);
  }
  ShowHealth();
  ShowWaveInfo();
  ShowUndo();
  HandleKeys();
  if (victoryPanel && victoryPanel->activeSelf()) FillStars();
  if (speedLabel && GameManager::current) {
    Write(speedLabel, "x" + std::to_string(GameManager::current->speed()));
  }
}

bool UIController::Playing() const {
  const GameManager* gm = GameManager::current.get();
  return gamePanel && gamePanel->activeSelf() && gm && !gm->IsPaused() && !gm->IsOver();
}

bool UIController::EditPanelOpen() const {
  return towerEditPanel && towerEditPanel->gameObject()->activeSelf();
}

void UIController::HandleKeys() {
  const Input* input = context().Find<Input>();
  if (!input) return;
  TowerBuilder* builder = TowerBuilder::current.get();
  if (keyDrag_) {
    // The picked tower follows the pointer; a click drops it, a right click gives it up.
    if (!builder || !builder->isPressed) {
      keyDrag_ = false;
    } else if (input->GetMouseButtonDown(1)) {
      keyDrag_ = false;
      builder->CancelDrag();
    } else if (input->GetMouseButtonDown(0)) {
      keyDrag_ = false;
      builder->PointerUp();
    }
  }
  if (input->GetKeyDown(KeyCode::kEscape)) Escape();
  if (input->GetKeyDown(KeyCode::kSpace)) PlayOrNextWave();
  // The routes show before Play too: the start card's reader may look where the way runs.
  if (input->GetKeyDown(KeyCode::kR) && PlacementView::current)
    PlacementView::current->ToggleRoutes();
  if (!Playing()) return;
  const std::pair<KeyCode, const char*> kinds[] = {{KeyCode::kAlpha1, "archer"},
                                                   {KeyCode::kAlpha2, "wizard"},
                                                   {KeyCode::kAlpha3, "mortar"},
                                                   {KeyCode::kAlpha4, "sorcerer"}};
  for (const auto& [key, kind] : kinds) {
    if (input->GetKeyDown(key)) PickTowerByKey(kind);
  }
  if (input->GetKeyDown(KeyCode::kU) && EditPanelOpen() && upgradeTwrBtn &&
      upgradeTwrBtn->IsInteractable()) {
    ByKey("Upgrade", &UIController::UpgradeBtnClick);
  }
  // Delete (or Backspace) sells: S belongs to the camera's W, A, S, D pan, and a held pan key
  // must not sell the tower whose panel is open.
  if ((input->GetKeyDown(KeyCode::kDelete) || input->GetKeyDown(KeyCode::kBackspace)) &&
      EditPanelOpen())
    ByKey("Remove", &UIController::RemoveBtnClick);
  if (input->GetKeyDown(KeyCode::kT) && EditPanelOpen()) ByKey("Target", &UIController::TargetBtnClick);
  if (input->GetKeyDown(KeyCode::kZ) &&
      (input->GetKey(KeyCode::kLeftControl) || input->GetKey(KeyCode::kRightControl)) && builder &&
      builder->CanUndo()) {
    ByKey("Undo", &UIController::UndoBtnClick);
  }
  if (GameManager* gm = GameManager::current.get()) {
    if (input->GetKeyDown(KeyCode::kEquals)) gm->ChangeSpeed(1);
    if (input->GetKeyDown(KeyCode::kMinus)) gm->ChangeSpeed(-1);
  }
}

void UIController::ByKey(const std::string& action, void (UIController::*handler)()) {
  // Through the HUD's button when it is on the screen, so that whatever listens to the button
  // (a recording of the play) hears the key as it hears a click.
  for (HudButton* b : scene().FindObjectsOfType<HudButton>()) {
    if (b->action != action || !b->isActiveAndEnabled()) continue;
    Button* button = b->GetComponent<Button>();
    // Returning here ensures that the button's press and the direct call below never both happen
    // for one key. The direct call serves layouts that show no such button.
    if (button && button->IsInteractable()) return button->Press();
  }
  (this->*handler)();
}

void UIController::PlayOrNextWave() {
  if (Bestiary::current && Bestiary::current->open()) return;  // the page covers the card's Play
  if (startPanel && startPanel->activeSelf()) return ByKey("Play", &UIController::PlayBtnClick);
  if (Playing()) ByKey("NextWave", &UIController::NextWaveBtnClick);
}

void UIController::Escape() {
  TowerBuilder* builder = TowerBuilder::current.get();
  if (keyDrag_ && builder && builder->isPressed) {
    keyDrag_ = false;
    builder->CancelDrag();
    return;
  }
  if (EditPanelOpen()) return HideEditPanel();
  if (Bestiary::current && Bestiary::current->open()) return BestiaryBackBtnClick();
  const GameManager* gm = GameManager::current.get();
  if (!gm || gm->IsOver()) return;
  if (pausePanel && pausePanel->activeSelf()) return ByKey("Resume", &UIController::ResumeBtnClick);
  if (gamePanel && gamePanel->activeSelf()) ByKey("Pause", &UIController::PauseBtnClick);
}

void UIController::PickTowerByKey(const std::string& kind) {
  TowerBuilder* builder = TowerBuilder::current.get();
  // A drag already under way is left alone, so a number key cannot swap the tower being carried.
  if (!builder || builder->isPressed) return;
  builder->PointerDown(TowerButton::TemplateOf(kind));
  // Whether a drag begins is up to the builder. Copying its state means that a refused pick leaves
  // keyDrag_ false, and the next click is not taken for a drop.
  keyDrag_ = builder->isPressed;
}

void UIController::ShowHealth() {
  const MainTower* tower = MainTower::current.get();
  if (!tower) return;
  // Without a positive starting health the current health stands in as the full amount, so a tower
  // with 80 reads "80 / 80".
  const float start = tower->startHealth > 0 ? tower->startHealth : tower->health;
  // Rounded up so that a tower still standing never reads 0: 0.3 shows as 1, while anything below
  // zero shows as 0.
  const int shown = static_cast<int>(std::ceil(std::max(0.0f, tower->health)));
  Write(healthText, std::to_string(shown) + " / " + std::to_string(static_cast<int>(start)));
  // The bar takes a fraction from 0 to 1, so 45 of 60 fills it to 0.75. The test on start keeps a
  // zero total from being divided by.
  if (healthFill)
    healthFill->fillAmount = start > 0 ? std::clamp(tower->health / start, 0.0f, 1.0f) : 0;
}

// Groups of one kind are added together at the place where the kind first appears: Goblin 5, Orc
// 2, Goblin 3 become Goblin 8, Orc 2. A negative amount counts as zero, so it cannot lower another
// group's total.
std::vector<std::pair<std::string, int>> UIController::KindsOf(const Wave& wave) {
  std::vector<std::pair<std::string, int>> kinds;
  for (const EnemyWave& group : wave.enemyList) {
    const std::string& name = group.enemy.name;
    auto it =
        std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == name; });
    if (it == kinds.end()) {
      kinds.emplace_back(name, std::max(group.amount, 0));
    } else {
      it->second += std::max(group.amount, 0);
    }
  }
  return kinds;
}

std::vector<std::pair<std::string, int>> UIController::NextWaveKinds() {
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!factory) return {};
  // The counter is the index of the running wave. With five waves and the counter at 4, next is 5,
  // which is past the end, so the last wave has an empty preview.
  const std::size_t next = static_cast<std::size_t>(factory->waveCounter) + 1;
  if (next >= factory->waves.size()) return {};
  return KindsOf(factory->waves[next]);
}

void UIController::WriteLevelWords() {
  // The panels are shared by every level; the words about this one come from its controller.
  if (GameManager::current) {
    Write(levelTitle, GameManager::current->Title());
    Write(levelHint, GameManager::current->hint);
    for (const Ref<Text>* t : {&pauseTitle, &victoryTitle, &defeatTitle})
      Write(*t, GameManager::current->Title());
  }
  if (const EnemyFactory* factory = EnemyFactory::current.get()) {
    // The start card names every kind of enemy its waves bring, in order of appearance.
    std::vector<std::string> kinds;
    for (const Wave& wave : factory->waves) {
      for (const EnemyWave& group : wave.enemyList) {
        if (std::find(kinds.begin(), kinds.end(), group.enemy.name) == kinds.end())
          kinds.push_back(group.enemy.name);
      }
    }
    std::string line;
    for (const std::string& k : kinds) line += (line.empty() ? "" : ", ") + k;
    const std::string waves = std::to_string(factory->waves.size()) + " waves";
    const int best = EndlessBest();
    if (best == WaveCard::kNotEndless) {
      Write(startKinds, "Enemies: " + line + "  (" + waves + ")");
    } else {
      // Endless has no count of waves to give: the rule, and the mark to beat.
      Write(startKinds, "Endless: the level's " + waves + " come round again, stronger each round" +
                            (best > 0 ? "; your best is wave " + std::to_string(best) : "") +
                            "\nEnemies: " + line);
      if (GameManager::current) {
        for (const Ref<Text>* t : {&levelTitle, &pauseTitle, &defeatTitle})
          Write(*t, GameManager::current->Title() + " \xC2\xB7 Endless");
      }
    }
  }
}

void UIController::ShowWaveInfo() {
  // A play in Endless may be known only after the level woke (the window's recording takes it
  // up before the first wave): its words then, once.
  if (!endlessWords_ && EndlessBest() != WaveCard::kNotEndless) {
    endlessWords_ = true;
    WriteLevelWords();
    if (const EnemyFactory* f = EnemyFactory::current.get(); f && !f->started())
      SetWaveText(0, static_cast<int>(f->waves.size()));
  }
  const EnemyFactory* factory = EnemyFactory::current.get();
  const bool relax = factory && factory->CanCallNextWave();
  Show(nextWaveButton, relax);
  const int seconds = relax ? static_cast<int>(std::ceil(factory->SecondsToNextWave())) : -1;
  if (seconds != nextWaveSecond_) {
    nextWaveSecond_ = seconds;
    Write(nextWaveText, relax ? "Next wave in " + std::to_string(seconds) + " s" : std::string());
  }
  const int bonus = factory ? factory->NextWaveBonus() : 0;
  if (bonus != nextWaveBonus_ && nextWaveButton) {
    nextWaveBonus_ = bonus;
    if (Text* label = nextWaveButton->GetComponentInChildren<Text>(true)) {
      label->text = bonus > 0 ? "Next wave +" + std::to_string(bonus) : "Next wave";
    }
  }
  // The preview: the first wave before Play, then the wave after the running one.
  const bool started = factory && factory->started();
  const int wave = factory ? factory->waveCounter : -1;
  const int total = factory ? static_cast<int>(factory->waves.size()) : 0;
  if (factory && waveStatus) {
    const int toCome = started ? WaveCard::ToCome(factory->waves[static_cast<std::size_t>(wave)])
                               : 0;
    const int walking =
        GameManager::current ? static_cast<int>(GameManager::current->enemies.size()) : 0;
    Write(waveStatus, WaveCard::Status(started, wave, total, toCome, walking, EndlessBest()));
  }
  const bool show = factory != nullptr;
  // A palette chosen meanwhile recolours the marks at once.
  const SignPalette& palette = SignPalette::Of(context());
  if (wave == previewWave_ && show == previewShown_ && started == previewStarted_ &&
      palette.version() == previewPalette_)
    return;
  previewWave_ = wave;
  previewShown_ = show;
  previewStarted_ = started;
  previewPalette_ = palette.version();
  if (!wavePreview) return;
  Transform& row = wavePreview->transform();
  for (std::size_t i = 0; i < row.childCount(); ++i) Destroy(&row.GetChild(i)->gameObject());
  if (!show || !wavePreviewItem) return;
  constexpr float kIconRoom = 26;  // an entry's icon and the gap after it, on its left
  // The row is headed by what it shows: the next wave, or word that none follows.
  {
    GameObject* label =
        scene().Instantiate(wavePreviewItem, row.position(), glm::quat(1, 0, 0, 0), &row);
    label->set_name("Label");
    if (Image* icon = label->GetComponentInChildren<Image>(true)) icon->gameObject()->SetActive(false);
    if (Text* text = label->GetComponentInChildren<Text>(true)) {
      text->text = WaveCard::PreviewLabel(started, wave, total,
                                          EndlessBest() != WaveCard::kNotEndless);
      text->color = {1, 0.92f, 0.7f, 1};
      text->alignment = TextAnchor::kMiddleRight;
      if (auto* r = text->GetComponent<RectTransform>()) {
        r->sizeDelta.x = 0;
        r->anchoredPosition.x = 0;
      }
      if (auto* rect = label->GetComponent<RectTransform>())
        rect->sizeDelta.x = TextWidth(text->text, text->fontSize);
    }
  }
  // Before Play the first wave is next: it is the running one's index.
  const std::vector<std::pair<std::string, int>> kinds =
      started ? NextWaveKinds() : KindsOf(factory->waves[static_cast<std::size_t>(wave)]);
  for (const auto& [name, count] : kinds) {
    GameObject* item =
        scene().Instantiate(wavePreviewItem, row.position(), glm::quat(1, 0, 0, 0), &row);
    if (Image* icon = item->GetComponentInChildren<Image>(true)) {
      const KindMark mark =
          KindMark::Of(name, KindMark::EnemyOf(KindIn(*factory, name)), palette.kind());
      icon->picture = mark.shape;
      icon->color = mark.color;
    }
    Text* text = item->GetComponentInChildren<Text>(true);
    if (!text) continue;
    text->text = std::to_string(count) + " " + name;
    // Each entry as wide as its words, so the row stays centred and "12 Shieldbearer" whole.
    if (auto* rect = item->GetComponent<RectTransform>())
      rect->sizeDelta.x = kIconRoom + TextWidth(text->text, text->fontSize);
  }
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

// Reverses the panel changes of PauseBtnClick except for the edit panel, which stays closed until
// it is shown again.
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

void UIController::NextLevelBtnClick() {
  if (GameManager::current) GameManager::current->GoToNextLevel();
}

void UIController::RemoveBtnClick() {
  TowerBuilder* builder = TowerBuilder::current.get();
  if (!builder) return;
  const Component* tower = builder->curSelectedTower.get();
  const auto* prices = dynamic_cast<const BuildableTower*>(tower);
  const bool live = prices && !tower->destroyed() && !tower->gameObject()->destroyed();
  const int refund = live ? prices->RemoveCost() : 0;
  const glm::vec3 at = live ? tower->transform().position() : glm::vec3(0);
  builder->RemoveTower();
  // The coins the sale paid back rise from the cells, where the player is looking.
  if (live && tower->gameObject()->destroyed() && refund > 0) {
    if (GameObject* copy = CreatePopupMessage(coinMessage, at + glm::vec3(0, 0.6f, 0))) {
      Text* text = copy->GetComponent<Text>();
      if (!text) text = copy->GetComponentInChildren<Text>(true);
      if (text) text->text = "+" + std::to_string(refund);
    }
  }
}

void UIController::UpgradeBtnClick() {
  UpgradeKeepingThePanel([](TowerBuilder& builder) { builder.UpgradeTower(); });
}

void UIController::BranchABtnClick() {
  UpgradeKeepingThePanel([](TowerBuilder& builder) { builder.UpgradeToBranch(0); });
}

void UIController::BranchBBtnClick() {
  UpgradeKeepingThePanel([](TowerBuilder& builder) { builder.UpgradeToBranch(1); });
}

void UIController::UpgradeKeepingThePanel(const std::function<void(TowerBuilder&)>& upgrade) {
  TowerBuilder* builder = TowerBuilder::current.get();
  if (!builder) return;
  const Component* before = builder->curSelectedTower.get();
  const bool open = EditPanelOpen() && before && !before->gameObject()->destroyed();
  const glm::vec3 at = open ? before->transform().position() : glm::vec3(0);
  upgrade(*builder);
  if (!open || !before->gameObject()->destroyed()) return;
  // The panel stays with the tower it edits: it opens again on the next level standing on
  // the same cells, showing what the tower became and what the next upgrade costs.
  for (Tower* t : scene().FindObjectsOfType<Tower>()) {
    if (t->gameObject()->destroyed() || !t->isStand) continue;
    if (glm::distance(t->transform().position(), at) > 1e-3f) continue;
    builder->curSelectedTower = t;
    ShowEditPanel(t->transform().position());
    return;
  }
}

namespace {
// The branch row of the edit panel, in canvas units.
constexpr float kBranchGap = 6;   // between the two buttons, and between the row and its neighbours
constexpr float kBranchSide = 14;  // from the panel's sides, as its figures stand
constexpr float kBranchPad = 5;   // round a button's text
constexpr float kLineHeight = 1.15f;  // font sizes from one line to the next, as the painter sets them

float BranchButtonWidth(float panelWidth) { return (panelWidth - 2 * kBranchSide - kBranchGap) / 2; }
}  // namespace

void UIController::TakePlainEditPanel() {
  if (plainPanel_ || !towerEditPanel) return;
  PlainEditPanel plain;
  plain.size = towerEditPanel->sizeDelta;
  if (removeTwrBtn) plain.removeAt = removeTwrBtn->anchoredPosition;
  if (targetTwrBtn) plain.targetAt = targetTwrBtn->anchoredPosition;
  if (auto* box = editTitle ? editTitle->GetComponent<RectTransform>() : nullptr) {
    plain.titleAt = box->anchoredPosition;
    plain.titleSize = box->sizeDelta;
  }
  if (auto* box = editFacts ? editFacts->GetComponent<RectTransform>() : nullptr)
    plain.factsAt = box->anchoredPosition;
  plainPanel_ = plain;
}

int UIController::ShowBranches(const Component& tower, int coins) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  const int count = t ? std::min(t->BranchCount(), 2) : 0;
  const float width =
      BranchButtonWidth(plainPanel_ ? plainPanel_->size.x : 300) - 2 * kBranchPad;
  const Ref<Button>* buttons[] = {&branchAButton, &branchBButton};
  int lines = 0;
  for (int b = 0; b < 2; ++b) {
    Button* button = buttons[b]->get();
    if (!button) continue;
    const bool shown = b < count;
    button->gameObject()->SetActive(shown);
    if (!shown) continue;
    const TowerBranch& branch = t->branches[static_cast<std::size_t>(b)];
    button->interactable = coins >= branch.cost;
    if (Text* label = button->gameObject()->GetComponentInChildren<Text>(true)) {
      // Broken into lines here, by words, so that the button is made as tall as its text.
      const auto size = static_cast<float>(std::max(label->fontSize, 1));
      label->text = WrapToWidth(branch.name + "  " + std::to_string(branch.cost), width, size) +
                    "\n" + WrapToWidth(branch.effect, width, size);
      lines = std::max(lines, 1 + static_cast<int>(std::count(label->text.begin(),
                                                              label->text.end(), '\n')));
    }
  }
  return count > 0 ? std::max(lines, 1) : 0;
}

void UIController::LayOutEditPanel(int branchLines, int titleLines) {
  if (!towerEditPanel || !plainPanel_) return;
  const PlainEditPanel& plain = *plainPanel_;
  auto lineHeight = [](const Text* text) {
    return static_cast<float>(text ? text->fontSize : 14) * kLineHeight;
  };
  // A title too long for one line (a branch's name after the kind) takes a second, and what
  // stands under it moves down.
  const float titleGrown = std::ceil(static_cast<float>(std::max(titleLines, 1) - 1) *
                                     lineHeight(editTitle.get()));
  if (auto* box = editTitle ? editTitle->GetComponent<RectTransform>() : nullptr) {
    box->sizeDelta = plain.titleSize + glm::vec2(0, titleGrown);
    box->anchoredPosition = plain.titleAt - glm::vec2(0, titleGrown / 2);
  }
  if (auto* box = editFacts ? editFacts->GetComponent<RectTransform>() : nullptr)
    box->anchoredPosition = plain.factsAt - glm::vec2(0, titleGrown);
  if (branchLines <= 0) {
    towerEditPanel->sizeDelta = plain.size + glm::vec2(0, titleGrown);
    if (removeTwrBtn) removeTwrBtn->anchoredPosition = plain.removeAt;
    if (targetTwrBtn) targetTwrBtn->anchoredPosition = plain.targetAt;
    return;
  }
  // From the foot up: Remove alone in the middle, the two branches side by side where
  // Upgrade stood with it, then the targeting button, the figures and the title as before.
  const Text* label =
      branchAButton ? branchAButton->gameObject()->GetComponentInChildren<Text>(true) : nullptr;
  const float height =
      std::ceil(static_cast<float>(branchLines) * lineHeight(label) + 2 * kBranchPad);
  float rowFoot = plain.removeAt.y;
  if (removeTwrBtn) {
    removeTwrBtn->anchoredPosition = {0, plain.removeAt.y};
    rowFoot += (1 - removeTwrBtn->pivot.y) * removeTwrBtn->sizeDelta.y;
  }
  rowFoot += kBranchGap;
  const float width = BranchButtonWidth(plain.size.x);
  const Ref<Button>* buttons[] = {&branchAButton, &branchBButton};
  for (int b = 0; b < 2; ++b) {
    Button* button = buttons[b]->get();
    auto* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect) continue;
    const float side = b == 0 ? -1.0f : 1.0f;
    rect->sizeDelta = {width, height};
    rect->anchoredPosition = {side * (width + kBranchGap) / 2 + (rect->pivot.x - 0.5f) * width,
                              rowFoot + rect->pivot.y * height};
    if (Text* text = button->gameObject()->GetComponentInChildren<Text>(true)) {
      if (auto* box = text->GetComponent<RectTransform>())
        box->sizeDelta = {width - 2 * kBranchPad, height - 2 * kBranchPad};
    }
  }
  const float grown = height + kBranchGap;
  if (targetTwrBtn) targetTwrBtn->anchoredPosition = plain.targetAt + glm::vec2(0, grown);
  towerEditPanel->sizeDelta = plain.size + glm::vec2(0, grown + titleGrown);
}

void UIController::TargetBtnClick() {
  // The building tool's selection, as Upgrade and Remove take it.
  Component* selected = TowerBuilder::current ? TowerBuilder::current->curSelectedTower.get() : nullptr;
  auto* tower = dynamic_cast<Tower*>(selected);
  if (!tower || tower->destroyed()) return;
  tower->SetTargetMode(NextTargetMode(tower->targetMode()));
  CheckEditTwrPanel();
}

void UIController::NextWaveBtnClick() {
  if (EnemyFactory::current) EnemyFactory::current->NextWaveNow();
}

void UIController::ShowUndo() {
  const int refund = TowerBuilder::current ? TowerBuilder::current->UndoRefund() : 0;
  Show(undoButton, refund > 0);
  if (refund == undoRefund_ || !undoButton) return;
  undoRefund_ = refund;
  if (Text* label = undoButton->GetComponentInChildren<Text>(true))
    label->text = "Undo +" + std::to_string(refund);
}

void UIController::UndoBtnClick() {
  if (TowerBuilder::current) TowerBuilder::current->Undo();
}

void UIController::BestiaryBtnClick() {
  Bestiary* page = Bestiary::current.get();
  if (!page) return;
  for (const Ref<GameObject>* card : {&startPanel, &pausePanel}) {
    if (*card && (*card)->activeSelf()) return page->Open(card->get());
  }
}

void UIController::BestiaryBackBtnClick() {
  if (Bestiary::current) Bestiary::current->Close();
}

void UIController::SpeedBtnClick() {
  if (GameManager::current) GameManager::current->CycleSpeed();
}

void UIController::RefreshTowerButtons() {
  // Without a manager the coins count as 0, so only a tower that costs nothing can be lit.
  const int coins = GameManager::current ? GameManager::current->GetCoins() : 0;
  for (TowerButton* button : scene().FindObjectsOfType<TowerButton>()) {
    const BuildableTower* prices = TowerOn(TowerButton::TemplateOf(button->kind).root);
    // Having exactly the price is enough: 70 coins light a tower that costs 70. A button whose
    // kind has no priced template keeps the state it had.
    if (prices) button->SetAffordable(coins >= prices->BuildCost());
  }
}

// Brings everything that depends on the coins up to date together: the amount, the four build
// buttons, and the upgrade button in the edit panel.
void UIController::UpdateCoins() {
  if (GameManager::current)
    Write(coinsAmountText, std::to_string(GameManager::current->GetCoins()));
  RefreshTowerButtons();
  CheckEditTwrPanel();
}

void UIController::SetWaveText(int currentWave, int total) {
  // Endless has no last wave to count towards: the best wave reached there instead.
  if (const int best = EndlessBest(); best != WaveCard::kNotEndless) {
    return Write(waveText, WaveCard::EndlessTitle(currentWave, best));
  }
  Write(waveText, "Wave:" + std::to_string(currentWave + 1) + "/" + std::to_string(total));
}

int UIController::EndlessBest() {
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!factory || !factory->endless) return WaveCard::kNotEndless;
  if (endlessBest_ < 0) {
    const PreferenceStore* store = context().Find<PreferenceStore>();
    endlessBest_ = store ? EndlessBestWave(*store, scene().name()) : 0;
  }
  return endlessBest_;
}

void UIController::ShowVictoryPanel() {
  HideEditPanel();
  Show(gamePanel, false);
  Show(victoryPanel, true);
  Show(nextLevelButton, GameManager::current && !GameManager::current->NextLevel().empty());
  Write(victoryFigures, EndFigures());
  const MainTower* tower = MainTower::current.get();
  const float percent = tower ? tower->HealthPercent() : 100;
  starsToShow_ = GameManager::StarsFor(percent);
  if (const GameManager* gm = GameManager::current.get()) {
    Write(victoryNeeds, EndCard::StarNeeds(starsToShow_, percent, gm->leakedCount()));
    Write(victoryEarned,
          !gm->variantLine().empty()
              ? gm->variantLine()
              : EndCard::Earned(gm->starsGained(), gm->starsInAll(), gm->unlockedLevels()));
  }
  starsShown_ = 0;
  nextStarAt_ = time().unscaledTime() + 0.4;
  FillStars();
}

void UIController::ShowGameOverPanel() {
  HideEditPanel();
  Show(gamePanel, false);
  Show(gameOverPanel, true);
  Write(defeatFigures, EndFigures());
  Write(defeatLesson, DefeatLesson());
}

std::string UIController::DefeatLesson() const {
  const GameManager* gm = GameManager::current.get();
  if (!gm) return {};
  std::vector<EndCard::Leak> leaks;
  for (const GameManager::KindLeaks& k : gm->leaksByKind())
    leaks.push_back({k.kind, k.count, k.counteredBy, k.counterHint});
  std::vector<std::string> built;
  for (const GameManager::KindFigures& f : gm->towerFigures()) {
    if (f.built) built.push_back(f.kind);
  }
  int cheapest = 0;
  for (const Prefab* t : {&archerTwr, &wizardTwr, &mortarTwr, &sorcererTwr}) {
    if (const BuildableTower* prices = TowerOn(t->root)) {
      if (cheapest == 0 || prices->BuildCost() < cheapest) cheapest = prices->BuildCost();
    }
  }
  return EndCard::DefeatLesson(std::move(leaks), gm->leaksByWave(), built, gm->GetCoins(),
                               cheapest);
}

void UIController::FillStars() {
  if (!victoryStars) return;
  // The stars just earned light up one by one on the real clock (the game stands still).
  if (starsShown_ < starsToShow_ && time().unscaledTime() >= nextStarAt_) {
    ++starsShown_;
    // The next star is timed from the moment this one lit, and one call lights at most one. After
    // a slow frame the stars therefore still come one by one.
    nextStarAt_ = time().unscaledTime() + 0.45;
  }
  Transform& row = victoryStars->transform();
  for (std::size_t i = 0; i < row.childCount(); ++i) {
    if (Image* star = row.GetChild(i)->gameObject().GetComponent<Image>()) {
      // Every child is painted on each call, the first starsShown_ of them gold, so the row always
      // matches the counter whatever colours it had before.
      const bool lit = static_cast<int>(i) < starsShown_;
      star->color = lit ? glm::vec4(1, 0.82f, 0.2f, 1) : glm::vec4(0.3f, 0.3f, 0.32f, 0.9f);
    }
  }
}

std::string UIController::EndFigures() const {
  const GameManager* gm = GameManager::current.get();
  const MainTower* tower = MainTower::current.get();
  if (!gm) return {};
  char line[160];
  std::string s;
  const double t = time().timePrecise();
  std::snprintf(line, sizeof line, "Main tower %d%%     Time %d:%02d\n",
                tower ? static_cast<int>(std::lround(std::max(0.0f, tower->HealthPercent()))) : 0,
                static_cast<int>(t) / 60, static_cast<int>(t) % 60);
  s += line;
  std::snprintf(line, sizeof line, "Killed %d     Leaked %d     Coins earned %d\n",
                gm->killedCount(), gm->leakedCount(), gm->coinsEarned());
  s += line;
  // Every kind that was built, even one that never hit: a person learns what did nothing.
  std::vector<EndCard::Kind> kinds;
  for (const GameManager::KindFigures& f : gm->towerFigures())
    kinds.push_back({f.kind, f.kills, f.damage, f.spent, f.built});
  s += EndCard::KindLines(kinds);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The order matters. The panel is made active first because EditPanelMovement ignores a hidden
// one, and CheckEditTwrPanel runs before panelTowerShown_ is set because it is what fetches the
// selected tower. The last call places the panel at once instead of leaving it at its old spot
// until the next Update.
void UIController::ShowEditPanel(const glm::vec3& point) {
  if (towerEditPanel) towerEditPanel->gameObject()->SetActive(true);
  if (editPanelAnimator) editPanelAnimator->Play(kOpenState);
  CheckEditTwrPanel();
  panelTowerShown_ = selectedTwr && !selectedTwr->destroyed();
  editPanelPos = point;
  // Over the top of the tower's figure (its click box reaches it), so the panel hides
  // neither the tower it edits nor its footing, at any zoom.
  if (panelTowerShown_) {
    // With the point at height 0 and the top of the box at 3.5, the panel is anchored at 3.5. A
    // tower without a collider keeps the given point.
    if (const auto* box = selectedTwr->gameObject()->GetComponent<Collider>())
      editPanelPos.y = std::max(point.y, box->bounds().max.y);
  }
  EditPanelMovement(editPanelPos);
}

// Only the panel closes; the builder's selection is left as it is.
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
  TakePlainEditPanel();
  const int branchLines = ShowBranches(*tower, coins);
  Show(maxLvlUpgradeImage, !hasNext && branchLines == 0);
  // A branch's name goes on a line of its own under the kind and level.
  std::string title = TowerTitle(*tower);
  if (const std::size_t dot = title.find(" \u00B7 "); dot != std::string::npos)
    title.replace(dot, std::string_view(" \u00B7 ").size(), "\n");
  Write(editTitle, title);
  LayOutEditPanel(branchLines,
                  1 + static_cast<int>(std::count(title.begin(), title.end(), '\n')));
  Write(editLevel, LevelMarks(TowerLevel(*tower), TowerLevels(*tower)));
  Write(editFacts, TowerFacts(*tower));
  if (const auto* t = dynamic_cast<const Tower*>(tower))
    Write(editTarget, std::string("Target: ") + TargetModeLabel(t->targetMode()));
}

namespace {
// A figure with at most `decimals` decimals, trailing zeros cut: 10, 1.5, 0.75.
std::string Figure(float value, int decimals = 2) {
  // With two decimals, 1.5 prints as "1.50" and is cut to "1.5", and 10 goes from "10.00" to "10".
  // The cut needs a decimal point, so with no decimals 100 stays "100". A tiny negative such as
  // -0.001 ends as "-0" and is returned as "0".
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  std::string s(buffer);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// "Damage 10", or "Damage 10 > 14" when the next level changes it.
std::string Line(const char* label, float now, const TowerFigures* next, float TowerFigures::*f,
                 const char* unit = "") {
  std::string s = std::string(label) + " " + Figure(now) + unit;
  // The small tolerance keeps float noise from being shown as a change. A null next means there is
  // nothing to compare with. An interval going from 1.5 to 1.2 reads "Interval 1.5 s  >  1.2 s".
  if (next && std::abs(next->*f - now) > 1e-4f) s += "  >  " + Figure(next->*f) + unit;
  return s + "\n";
}

// A null result means a tower of some other class, for which TowerTitle falls back to the plain
// word "Tower".
const char* KindName(const Component& tower) {
  if (dynamic_cast<const ArcherTower*>(&tower)) return "Archer";
  if (dynamic_cast<const WizardTower*>(&tower)) return "Wizard";
  if (dynamic_cast<const MortarTower*>(&tower)) return "Mortar";
  if (dynamic_cast<const SorcererTower*>(&tower)) return "Sorcerer";
  return nullptr;
}
}  // namespace

int UIController::TowerLevel(const Component& tower) {
  // A branch is the line's fourth level under its own name.
  if (const auto* t = dynamic_cast<const Tower*>(&tower); t && !t->branch.empty()) return 4;
  // Tower templates are named by kind and level: "ArcherTower2".
  const std::string& name = tower.gameObject()->name();
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  if (digits == name.size() || name.size() - digits > 3) return 1;
  return std::max(1, std::stoi(name.substr(digits)));
}

int UIController::TowerLevels(Component& tower) {
  int levels = TowerLevel(tower);
  // Along the upgrade chain, and one more where it forks into branches; a chain that comes
  // round again is cut short.
  const Component* last = &tower;
  Prefab next = NextLevelOf(tower);
  for (int steps = 0; next && steps < 16; ++steps) {
    ++levels;
    Component* up = next.root->GetComponent<Tower>();
    if (!up) up = next.root->GetComponentInChildren<Tower>(true);
    last = up;
    next = up ? NextLevelOf(*up) : Prefab{};
  }
  if (const auto* t = dynamic_cast<const Tower*>(last); t && !t->branches.empty()) ++levels;
  return levels;
}

std::string UIController::LevelMarks(int level, int levels) {
  std::string marks;
  for (int i = 1; i <= std::max(level, levels); ++i) marks += i <= level ? "\u25CF" : "\u25CB";
  return marks;
}

std::string UIController::TowerTitle(const Component& tower) {
  const char* kind = KindName(tower);
  const std::string title = kind ? std::string(kind) + " tower" : std::string("Tower");
  // A branch is the line's fourth level under its own name.
  if (const auto* t = dynamic_cast<const Tower*>(&tower); t && !t->branch.empty())
    return title + ", level 4 · " + t->branch;
  return title + ", level " + std::to_string(TowerLevel(tower));
}

// Lists the tower's effective figures, each with the next level's value beside it where that
// differs. A component that is not a Tower gives an empty text.
std::string UIController::TowerFacts(Component& tower) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  if (!t) return {};
  const TowerFigures now = EffectiveFigures(*t);
  TowerFigures after;
  const TowerFigures* next = nullptr;
  if (const Prefab up = NextLevelOf(tower)) {
    const Tower* n = up.root->GetComponent<Tower>();
    // The tower is looked for on the template's root first, and among its children only if the
    // root has none.
    if (!n) n = up.root->GetComponentInChildren<Tower>(true);
    if (n) {
      after = EffectiveFigures(*n);
      // From here on next doubles as the flag for having something to compare with. It points at
      // the local after, so it must not outlive this call.
      next = &after;
    }
  }
  std::string s;
  // Damage is left out only when neither level deals any, so a tower that gains damage by the
  // upgrade still shows the line.
  if (now.damage > 0 || (next && next->damage > 0))
    s += Line("Damage", now.damage, next, &TowerFigures::damage);
  s += Line("Interval", now.cooldown, next, &TowerFigures::cooldown, " s");
  s += Line("Range", now.range, next, &TowerFigures::range);
  if (now.criticalChance > 0) {
    // The chance is stored as a fraction and shown as a percentage: 0.25 with a multiplier of 2
    // reads "Critical 25% x2".
    s += "Critical " + Figure(now.criticalChance * 100, 0) + "% x" + Figure(now.damageMultiplier);
    if (next && (next->criticalChance != now.criticalChance ||
                 next->damageMultiplier != now.damageMultiplier))
      s += "  >  " + Figure(next->criticalChance * 100, 0) + "% x" + Figure(next->damageMultiplier);
    s += "\n";
  }
  if (now.accuracy > 0)
    s += Line("Accuracy (against evasion)", now.accuracy, next, &TowerFigures::accuracy);
  if (now.AOERadius > 0) s += Line("Area", now.AOERadius, next, &TowerFigures::AOERadius);
  if (dynamic_cast<const SorcererTower*>(t)) {
    s += "Poisons and weakens";
    // One positive figure is enough to show the bracket, and then all three are printed, zeros
    // included.
    if (now.poisonSeconds > 0 || now.poisonDamage > 0 || now.weaknessPercent > 0) {
      s += " (+" + Figure(now.poisonSeconds) + " s, +" + Figure(now.poisonDamage) + " a tick, +" +
           Figure(now.weaknessPercent) + "%)";
    }
    s += "\n";
  }
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void UIController::MissingMessage(const glm::vec3& point) {
  CreatePopupMessage(missingMessage, point);
}

void UIController::CriticalMessage(const glm::vec3& point) {
  CreatePopupMessage(criticalMessage, point);
}

// A component that is not a Tower gives an empty prefab, the same answer as a tower without a next
// level, so callers need to test only for empty.
Prefab UIController::NextLevelOf(Component& tower) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  return t ? t->nextLvlTower : Prefab{};
}

// The reason is written into the new copy and not the template, so the template keeps its own
// words. A copy without a text still appears, as it was designed.
void UIController::RefusalMessage(const std::string& reason, const glm::vec3& point) {
  GameObject* copy = CreatePopupMessage(refusalMessage, point);
  if (!copy) return;
  Text* text = copy->GetComponent<Text>();
  if (!text) text = copy->GetComponentInChildren<Text>(true);
  if (text) text->text = reason;
}

void UIController::ShowPopupsWithTheField() {
  if (!cameraCanvas) return;
  const GameManager* gm = GameManager::current.get();
  const bool shown = !gm || (!gm->IsPaused() && !gm->IsOver());
  if (cameraCanvas->gameObject()->activeSelf() != shown) cameraCanvas->gameObject()->SetActive(shown);
}

GameObject* UIController::CreatePopupMessage(const Prefab& message, const glm::vec3& askedAt) {
  if (!message) return nullptr;
  // Pop-ups at one spot within a moment of each other ("Miss" and "Critical!" on one enemy)
  // stack upwards instead of printing over each other.
  constexpr double kTogether = 0.6;  // seconds
  constexpr float kNear = 0.9f;      // world units apart
  constexpr float kStep = 0.55f;     // world units between stacked ones
  const double now = time().unscaledTime();
  std::erase_if(popups_, [&](const Popup& p) { return !p.copy || now - p.since > kTogether; });
  int below = 0;
  for (const Popup& p : popups_) {
    const glm::vec2 d(p.at.x - askedAt.x, p.at.z - askedAt.z);
    if (glm::dot(d, d) <= kNear * kNear) ++below;
  }
  const glm::vec3 point = askedAt + glm::vec3(0, kStep * static_cast<float>(below), 0);
  Transform* parent = cameraCanvas ? &cameraCanvas->transform() : nullptr;
  // Placed as the template sits under its parent, then moved to the point.
  const Transform& placement = message.root->transform();
  const glm::vec3 at =
      parent ? parent->TransformPoint(placement.localPosition()) : placement.localPosition();
  GameObject* copy = scene().Instantiate(message, at, placement.rotation(), parent);
  copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  copy->transform().SetPosition(point);
  popups_.push_back({copy, askedAt, now});
  return copy;
}

// The panel is moved to the point first, because KeepEditPanelOnScreen works out its screen
// position from where the panel now stands.
void UIController::EditPanelMovement(const glm::vec3& point) {
  if (!towerEditPanel || !towerEditPanel->gameObject()->activeSelf()) return;
  towerEditPanel->transform().SetPosition(point);
  KeepEditPanelOnScreen();
}

void UIController::KeepEditPanelOnScreen() {
  RectTransform& panel = *towerEditPanel;
  const auto* canvas = panel.GetComponent<Canvas>();
  Camera* camera = Camera::main(scene());
  if (!canvas || canvas->renderMode != Canvas::RenderMode::kWorldAnchored || !camera) return;
  if (!panelOffset_) panelOffset_ = panel.anchoredPosition;
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  const glm::vec3 at = camera->WorldToScreenPoint(panel.transform().position());
  if (screen.x <= 0 || screen.y <= 0 || at.z <= 0) return;
  const float scale = canvas->ScaleFor(screen);
  const auto* tower = dynamic_cast<const Tower*>(selectedTwr.get());
  if (!panelTowerShown_ || !tower || tower->destroyed() || scale <= 0) {
    panel.anchoredPosition = EditPanelOffset(glm::vec2(at), screen, scale, panel.sizeDelta,
                                             panel.pivot, *panelOffset_);
    return;
  }
  // The ring of the tower's range on the ground, and the tower's figure, as the screen shows
  // them; the keep's bar; the HUD's cards along the top and its tower buttons along the foot.
  glm::vec3 foot = tower->transform().position();
  foot.y = 0;
  const float range = EffectiveFigures(*tower).range;
  glm::vec2 lo(at), hi(at);
  auto take = [&](const glm::vec3& world) {
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0) return;
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  };
  take(foot);
  constexpr int kRingPoints = 24;
  for (int i = 0; i < kRingPoints; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRingPoints;
    take(foot + glm::vec3(std::cos(a) * range, 0, std::sin(a) * range));
  }
  std::vector<Rect> keepClear;
  if (const std::optional<Rect> bar = MainTower::BarOnScreen(*camera, screen)) {
    keepClear.push_back(*bar);
  }
  // The tower's own figure, foot to top, as its click box shows it.
  if (const auto* box = tower->gameObject()->GetComponent<Collider>()) {
    const Bounds b = box->bounds();
    glm::vec2 figureLo(std::numeric_limits<float>::max()), figureHi(-std::numeric_limits<float>::max());
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 world((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                            (corner & 4) ? b.max.z : b.min.z);
      const glm::vec3 p = camera->WorldToScreenPoint(world);
      if (p.z <= 0) continue;
      figureLo = glm::min(figureLo, glm::vec2(p));
      figureHi = glm::max(figureHi, glm::vec2(p));
    }
    if (figureLo.x <= figureHi.x) keepClear.push_back(Rect::FromCorners(figureLo, figureHi));
  }
  const auto* hud = GetComponent<Canvas>();
  const float hudScale = hud ? hud->ScaleFor(screen) : 1;
  constexpr float kTopBand = 140;    // the coin, health and wave cards along the top
  constexpr float kBottomBand = 90;  // the tower buttons along the foot
  const EditPanelRoom room{screen, kTopBand * hudScale, kBottomBand * hudScale, 8 * hudScale,
                           10 * hudScale};
  const glm::vec2 size = panel.sizeDelta * scale;
  const Rect place = PlaceEditPanel(size, glm::vec2(at), Rect::FromCorners(lo, hi), keepClear, room);
  panel.anchoredPosition = (place.min + panel.pivot * size - glm::vec2(at)) / scale;
}

glm::vec2 UIController::EditPanelOffset(glm::vec2 point, glm::vec2 screen, float scale,
                                        glm::vec2 size, glm::vec2 pivot, glm::vec2 preferred) {
  constexpr float kMargin = 8;     // canvas units left free at every edge
  constexpr float kTopBand = 140;  // the coin, health and wave cards along the top
  constexpr float kBelowGap = 16;  // between the point and a panel hung below it
  if (scale <= 0) return preferred;
  // In canvas units, with the point as the origin.
  const glm::vec2 low = glm::vec2(kMargin) - point / scale;
  const glm::vec2 high = screen / scale - point / scale - glm::vec2(kMargin, kTopBand);
  glm::vec2 offset = preferred;
  auto bottom = [&](float y) { return y - pivot.y * size.y; };
  if (bottom(offset.y) + size.y > high.y) {
    // No room above: the panel hangs below the point, clear of the tower's footing.
    offset.y = -kBelowGap - size.y + pivot.y * size.y;
  }
  // Within the edges wherever that leaves it; the bottom edge wins on a screen too short.
  offset.y -= std::max(0.0f, bottom(offset.y) + size.y - high.y);
  offset.y += std::max(0.0f, low.y - bottom(offset.y));
  const float left = offset.x - pivot.x * size.x;
  if (size.x > high.x - low.x) {
    offset.x += (low.x + high.x) / 2 - (left + size.x / 2);  // wider than the screen: centred
  } else {
    offset.x += std::max(0.0f, low.x - left) - std::max(0.0f, left + size.x - high.x);
  }
  return offset;
}

}  // namespace gk
