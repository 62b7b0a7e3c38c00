// LevelsController: the campaign's records, stars, locks, selection and background loading.
#include "game/campaign/levels_controller.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/app/scene_manager.h"
#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/prefs/preference_store.h"
#include "game/campaign/main_menu_manager.h"
#include "game/campaign/play_choice.h"
#include "game/campaign/progress_keys.h"
#include "game/level/level_record.h"

namespace gk {

namespace {
constexpr glm::vec4 kNeedColor{1, 0.84f, 0.35f, 1};  // a locked level's star need
constexpr glm::vec4 kEndlessColor{1, 1, 1, 1};       // a won level's Endless line
constexpr float kClearMargin = 4;                    // pixels the first view keeps from a cover

// The smallest rectangle holding both; an empty one holds nothing.
Rect Union(const Rect& a, const Rect& b) {
  if (a.size.x <= 0 || a.size.y <= 0) return b;
  if (b.size.x <= 0 || b.size.y <= 0) return a;
  return Rect::FromCorners(glm::min(a.min, b.min), glm::max(a.max(), b.max()));
}

// What an object and its shown descendants draw: the rectangles of those with a picture or
// words (a stretched holder of a row covers nothing by itself).
Rect DrawnBy(const GameObject& object) {
  if (!object.activeSelf()) return {};
  Rect out;
  if (const auto* rect = object.GetComponent<RectTransform>();
      rect && (object.GetComponent<Image>() || object.GetComponent<Text>()))
    out = rect->screenRect();
  for (const auto& child : object.children()) out = Union(out, DrawnBy(*child));
  return out;
}
}  // namespace

void LevelsController::Level::Reflect(FieldVisitor& v) {
  GK_FIELD(v, levelId);
  GK_FIELD(v, starCost);
  GK_FIELD(v, starAmount);
  GK_FIELD(v, isPassed);
  GK_FIELD(v, isLocked);
  GK_FIELD(v, levelButton);
  GK_FIELD(v, stars);
}

void LevelsController::Reflect(FieldVisitor& v) {
  GK_FIELD(v, loadProgress);
  GK_FIELD(v, loadingScreen);
  GK_FIELD(v, ChoosingPanel);
  GK_FIELD(v, totalStarAmount);
  GK_FIELD(v, playBtn);
  GK_FIELD(v, totalStarAmountText);
  GK_FIELD(v, selectedLvlId);
  GK_FIELD(v, data);
  GK_FIELD(v, starsUI);
  GK_FIELD(v, LockImage);
  GK_FIELD(v, mapCamera);
  GK_FIELD(v, mapCovers);
  Visit(v, "levels", levels_);
}

std::string LevelsController::CheckLoaded() const {
  if (!data) return "field \"data\": a LevelData is needed to read the level records";
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const Level& level = levels_[i];
    const std::string at = "field \"levels[" + std::to_string(i) + "]";
    if (!SceneManager::IsValidSceneName(level.levelId)) {
      return at + ".levelId\": \"" + level.levelId +
             "\" is not a scene name (letters, digits, '_' and '-')";
    }
    if (IsReservedProgressKey(level.levelId)) {
      return at + ".levelId\": \"" + level.levelId + "\" is a reserved key of the progress store";
    }
    if (!level.levelButton) return at + ".levelButton\": every level needs its button";
  }
  return {};
}

void LevelsController::Start() {
  // Back on the map from a play in Endless, that level stays chosen in Endless (another try is
  // one press away); the choice itself goes with the play, until Play is pressed again.
  PlayChoice& choice = PlayChoice::Of(context());
  const std::string lastEndless = choice.endlessLevel;
  choice.endlessLevel.clear();
  choice.variantLevel.clear();  // a variant is chosen again by its own button
  if (playBtn) playLabel_ = playBtn->gameObject()->GetComponentInChildren<Text>(true);
  if (playLabel_) playWord_ = playLabel_->text;
  InitializeLevels();
  SelectInitialLevel();
  for (const Level& level : levels_) {
    if (level.levelId == lastEndless && level.isPassed && !level.isLocked)
      EndlessBtnClick(lastEndless);
  }
  ShowSelectionOnMap();
}

void LevelsController::Update() {
  if (markers_.empty()) return;
  const UiSystem& ui = scene().Service<UiSystem>();
  const float seconds = time().unscaledDeltaTime();
  const std::vector<Rect> covers = CoverRects();
  const LevelMarker::View view{ui.screenSize(), covers};
  for (auto& [id, marker] : markers_) {
    const Button* button = marker.button();
    marker.Step(seconds, button && ui.IsPointerOver(*button), view);
  }
  // A window of another size: the first view again, until the player has chosen a view.
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  if (mapCamera && !mapCamera->steered() && screen != shownScreen_) ShowSelectionOnMap();
}

std::vector<Rect> LevelsController::CoverRects() const {
  std::vector<Rect> out;
  for (const Ref<GameObject>& cover : mapCovers) {
    if (!cover || !cover->activeInHierarchy()) continue;
    if (const Rect r = DrawnBy(*cover); r.size.x > 0 && r.size.y > 0) out.push_back(r);
  }
  return out;
}

Rect LevelsController::ClearPart(glm::vec2 screen) const {
  glm::vec2 lo(kClearMargin), hi = screen - kClearMargin;
  for (const Rect& cover : CoverRects()) {
    // A panel of the upper half lowers the top, one of the lower half raises the bottom.
    if (cover.center().y > screen.y / 2) {
      hi.y = std::min(hi.y, cover.min.y - kClearMargin);
    } else {
      lo.y = std::max(lo.y, cover.max().y + kClearMargin);
    }
  }
  return Rect::FromCorners(lo, glm::max(lo, hi));
}

LMCameraController::Area LevelsController::AreaOf(const Level& level, glm::vec2 screen) const {
  LMCameraController::Area area;
  const Button* button = level.levelButton.get();
  if (!button) return area;
  area.point = button->transform().position();
  const LevelMarker* marker = MarkerOf(level.levelId);
  const Canvas* canvas = button->GetComponent<Canvas>();
  if (!marker || !canvas) return area;
  const float scale = canvas->ScaleFor(screen);
  const Rect units = marker->Extent();
  area.box = {units.min * scale, units.size * scale};
  return area;
}

const LevelMarker* LevelsController::MarkerOf(const std::string& levelId) const {
  for (const auto& [id, marker] : markers_) {
    if (id == levelId) return &marker;
  }
  return nullptr;
}

LevelMarker* LevelsController::MarkerOf(const std::string& levelId) {
  return const_cast<LevelMarker*>(std::as_const(*this).MarkerOf(levelId));
}

void LevelsController::SayAt(const std::string& levelId, const std::string& what) {
  for (auto& [id, marker] : markers_) {
    if (id == levelId) marker.Say(what);
  }
}

std::string LevelsController::LockedMessage(const Level& level) {
  const int more = level.starCost - level.starsSoFar;
  return "Locked: needs " + std::to_string(level.starCost) + " stars, " + std::to_string(more) +
         " more to earn";
}

void LevelsController::ShowSelectionOnMap() {
  if (!mapCamera) return;
  const auto selected = std::find_if(levels_.begin(), levels_.end(),
                                     [&](const Level& l) { return l.levelId == selectedLvlId; });
  if (selected == levels_.end()) return;
  // The player's level first; then the others the player can play, nearest first (a won one
  // offers Endless and its variant), ahead before behind; then the locked ones ahead.
  std::vector<const Level*> order{&*selected};
  const auto at = static_cast<std::ptrdiff_t>(selected - levels_.begin());
  const auto count = static_cast<std::ptrdiff_t>(levels_.size());
  for (std::ptrdiff_t d = 1; d < count; ++d) {
    for (const std::ptrdiff_t i : {at + d, at - d}) {
      if (i >= 0 && i < count && !levels_[static_cast<std::size_t>(i)].isLocked)
        order.push_back(&levels_[static_cast<std::size_t>(i)]);
    }
  }
  for (auto it = selected + 1; it != levels_.end(); ++it) {
    if (it->isLocked) order.push_back(&*it);
  }
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  shownScreen_ = screen;
  if (screen.x <= 0 || screen.y <= 0) {
    // No screen to measure yet: the points alone, in the camera's own clear part.
    std::vector<glm::vec3> points;
    for (const Level* level : order) {
      if (level->levelButton) points.push_back(level->levelButton->transform().position());
    }
    mapCamera->ShowAtOnce(points);
    return;
  }
  // The panels' places come from a layout of this screen (the menu may not have had one yet).
  UiSystem& ui = scene().Service<UiSystem>();
  ui.Layout(screen);
  std::vector<LMCameraController::Area> areas;
  for (const Level* level : order) {
    if (level->levelButton) areas.push_back(AreaOf(*level, screen));
  }
  mapCamera->ShowAtOnce(areas, ClearPart(screen));
}

void LevelsController::KeepSelectionClear() {
  if (!mapCamera) return;
  const auto selected = std::find_if(levels_.begin(), levels_.end(),
                                     [&](const Level& l) { return l.levelId == selectedLvlId; });
  if (selected == levels_.end() || !selected->levelButton) return;
  const Display& display = Display::Of(context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  if (screen.x <= 0 || screen.y <= 0) return;
  const LMCameraController::Area area = AreaOf(*selected, screen);
  // Left as it is when it shows whole already: a view the player chose stays theirs.
  const std::optional<glm::vec2> point = Camera::MainScreenPoint(scene(), area.point);
  const Rect clear = ClearPart(screen);
  if (point) {
    const glm::vec2 lo = *point + area.box.min, hi = *point + area.box.max();
    if (lo.x >= clear.min.x && lo.y >= clear.min.y && hi.x <= clear.max().x &&
        hi.y <= clear.max().y)
      return;
  }
  mapCamera->EaseToShow(std::span<const LMCameraController::Area>(&area, 1), clear);
}

int LevelsController::SaneStars(int stars, const std::string& levelId) {
  const int kept = std::clamp(stars, 0, 3);
  if (kept != stars) {
    std::fprintf(stderr, "gridkeep: the record of level \"%s\" has %d stars; counted as %d\n",
                 levelId.c_str(), stars, kept);
  }
  return kept;
}

bool LevelsController::IsAvailable(const Level& level) const {
  const auto* scenes = context().Find<SceneManager>();
  return !scenes || scenes->IndexOf(level.levelId) >= 0;
}

void LevelsController::ReadProgress() {
  for (Level& level : levels_) {
    if (!IsAvailable(level)) {
      // A level the game does not ship yet shows locked; its stars count for nothing.
      level.isLocked = true;
      continue;
    }
    // The record goes through a plain level record, so a hand-edited one can only ever
    // touch the stars and the passed flag, never the price or the lock.
    LevelRecord record;
    record.starAmount = level.starAmount;
    record.isPassed = level.isPassed;
    if (data && data->Load(level.levelId, record) && record.starAmount != level.starAmount) {
      level.starAmount = SaneStars(record.starAmount, level.levelId);
    }
    if (data) level.isPassed = record.isPassed;
    totalStarAmount += level.starAmount;
    level.starsSoFar = totalStarAmount;
    if (totalStarAmount < level.starCost) level.isLocked = true;
  }
}

void LevelsController::InitializeLevels() {
  ReadProgress();
  markers_.clear();
  for (Level& level : levels_) {
    Button* button = level.levelButton.get();
    if (!button) continue;
    markers_.emplace_back(level.levelId, LevelMarker(*button));
    LevelMarker& marker = markers_.back().second;
    if (!IsAvailable(level)) {
      Lock(level, *button);
      marker.AddLine("Need", "not in this game yet", kNeedColor);
      button->onRefusedClick.AddListener(
          [this, id = level.levelId] { SayAt(id, "This level is not in this game yet"); });
      continue;
    }
    const std::string id = level.levelId;
    button->onClick.AddListener([this, id] { LevelBtnClick(id); });
    Transform& buttonTransform = button->transform();
    if (starsUI) {
      GameObject* copy =
          Instantiate(starsUI, glm::vec3(0), glm::quat(1, 0, 0, 0), &buttonTransform);
      copy->transform().SetPosition(buttonTransform.position());
      level.stars = copy->GetComponent<LevelStarsUI>();
      if (level.stars) level.stars->UpdateStarUI(level.starAmount);
    }
    if (level.isPassed && !level.isLocked) {
      const PreferenceStore* store = context().Find<PreferenceStore>();
      const int best = store ? EndlessBestWave(*store, level.levelId) : 0;
      if (Button* endless = marker.AddButtonLine("Endless", EndlessLine(best), kEndlessColor)) {
        endless->onClick.AddListener([this, id = level.levelId] { EndlessBtnClick(id); });
      }
    }
    if (level.isLocked) {
      Lock(level, *button);
      const int need = level.starCost;
      marker.AddLine("Need", "needs " + std::to_string(need) + (need == 1 ? " star" : " stars"),
                     kNeedColor);
      button->onRefusedClick.AddListener(
          [this, id = level.levelId, text = LockedMessage(level)] { SayAt(id, text); });
    }
  }
  if (totalStarAmountText) totalStarAmountText->text = std::to_string(totalStarAmount);
}

std::string LevelsController::NextOpenLevel(SceneManager& scenes, const std::string& levelId) {
  // The campaign is the menu's: its list gives the order and the prices, the store the stars.
  // The menu scene is built only to be read, never woken, and goes with this call.
  if (scenes.IndexOf(MainMenuManager::kMenuScene) < 0) return {};
  SceneBuild menu = scenes.BuildUnwoken(MainMenuManager::kMenuScene);
  if (!menu.scene) return {};
  LevelsController* map = menu.scene->FindObjectOfType<LevelsController>();
  if (!map) return {};
  map->ReadProgress();
  const std::vector<Level>& levels = map->levels();
  auto it = std::find_if(levels.begin(), levels.end(),
                         [&](const Level& l) { return l.levelId == levelId; });
  if (it == levels.end()) return {};
  // The next level the game ships; one the player may not open yet offers no way on.
  for (++it; it != levels.end(); ++it) {
    if (scenes.IndexOf(it->levelId) < 0) continue;
    return it->isLocked ? std::string() : it->levelId;
  }
  return {};
}

LevelsController::Campaign LevelsController::ReadCampaign(SceneManager& scenes) {
  Campaign campaign;
  if (scenes.IndexOf(MainMenuManager::kMenuScene) < 0) return campaign;
  SceneBuild menu = scenes.BuildUnwoken(MainMenuManager::kMenuScene);
  if (!menu.scene) return campaign;
  LevelsController* map = menu.scene->FindObjectOfType<LevelsController>();
  if (!map) return campaign;
  map->ReadProgress();
  campaign.stars = map->totalStarAmount;
  for (const Level& level : map->levels()) {
    if (level.isLocked || scenes.IndexOf(level.levelId) < 0) continue;
    std::string title = level.levelId;
    // The map's caption on the level's button (its words, not its number), when it has one.
    if (const Button* button = level.levelButton.get()) {
      std::vector<Text*> texts;
      button->gameObject()->GetComponentsInChildren<Text>(texts, true);
      for (const Text* t : texts) {
        if (std::any_of(t->text.begin(), t->text.end(),
                        [](unsigned char c) { return std::isalpha(c); }))
          title = t->text;
      }
    }
    campaign.open.emplace_back(level.levelId, title);
  }
  return campaign;
}

void LevelsController::Lock(Level& level, Button& button) {
  if (LockImage) {
    const Transform& shape = LockImage.root->transform();
    GameObject* lock =
        Instantiate(LockImage, glm::vec3(0), glm::quat(1, 0, 0, 0), &button.transform());
    lock->transform().SetLocalPosition(shape.localPosition());
    lock->transform().SetLocalRotation(shape.localRotation());
  }
  button.interactable = false;
  level.isLocked = true;
}

void LevelsController::SelectInitialLevel() {
  const Level* previous = nullptr;
  const Level* first = nullptr;
  for (const Level& level : levels_) {
    if (!IsAvailable(level)) continue;
    if (!first) first = &level;
    if (level.isPassed) {
      // While every level so far is passed the first one stays selected.
      selectedLvlId = first->levelId;
      if (first->levelButton) MovePanelOnto(*first->levelButton->gameObject());
      previous = &level;
      continue;
    }
    const Level* chosen = level.isLocked ? previous : &level;
    // A first level that is locked leaves nothing to choose: Play then has no level.
    if (!chosen) return;
    selectedLvlId = chosen->levelId;
    if (chosen->levelButton) MovePanelOnto(*chosen->levelButton->gameObject());
    return;
  }
}

void LevelsController::MovePanelOnto(const GameObject& target) {
  if (!ChoosingPanel) return;
  // The panel may float over the map like the buttons (a world-anchored canvas, placed by
  // its position) or sit in a screen canvas (placed by its rectangle): both follow.
  ChoosingPanel->transform().SetPosition(target.transform().position());
  if (const auto* rect = target.GetComponent<RectTransform>()) {
    if (rect->screenRect().size.x > 0) (void)ChoosingPanel->SetScreenPivot(rect->screenPivot());
  }
}

std::string LevelsController::EndlessLine(int bestWave) {
  if (bestWave <= 0) return "Play Endless";
  return "Endless \xC2\xB7 best wave " + std::to_string(bestWave);
}

void LevelsController::EndlessBtnClick(const std::string& levelId) {
  LevelBtnClick(levelId);
  endlessSelected = true;
  ShowPlayMode();
}

void LevelsController::ShowPlayMode() {
  if (playLabel_) playLabel_->text = endlessSelected ? "ENDLESS" : playWord_;
}

void LevelsController::LevelBtnClick(const std::string& levelId) {
  selectedLvlId = levelId;
  endlessSelected = false;
  ShowPlayMode();
  if (playBtn) playBtn->interactable = true;
  // A press makes its button the event system's selected element, so marking the level's own
  // button is the same for a press and stays right for a call from code (which selects nothing).
  const GameObject* target = nullptr;
  for (const Level& level : levels_) {
    if (level.levelId == levelId && level.levelButton) target = level.levelButton->gameObject();
  }
  if (target) MovePanelOnto(*target);
  KeepSelectionClear();
}

void LevelsController::PlayBtnClick() { PlaySelected(false); }

void LevelsController::PlaySelected(bool variant) {
  if (selectedLvlId.empty()) {
    std::fprintf(stderr, "gridkeep: no level is selected; Play does nothing\n");
    return;
  }
  PlayChoice& choice = PlayChoice::Of(context());
  choice.endlessLevel = endlessSelected && !variant ? selectedLvlId : std::string();
  choice.variantLevel = variant ? selectedLvlId : std::string();
  StartRoutine(LoadAsync());
}

Routine LevelsController::LoadAsync() {
  auto* scenes = context().Find<SceneManager>();
  std::shared_ptr<const SceneLoad> load = scenes ? scenes->LoadSceneAsync(selectedLvlId) : nullptr;
  lastLoad_ = load;
  if (loadingScreen) loadingScreen->SetActive(true);
  if (!load) {
    // The name was refused (the manager said why): nothing is coming, so the menu stays usable.
    if (loadingScreen) loadingScreen->SetActive(false);
    co_return;
  }
  while (!load->isDone()) {
    if (loadProgress) loadProgress->SetValue(load->progress());
    co_await NextFrame();
  }
  // Done without the switch: the level failed to load (the manager reported it), or a later
  // press replaced this load, which then keeps the loading screen.
  if (lastLoad_ == load && loadingScreen) loadingScreen->SetActive(false);
}

}  // namespace gk
