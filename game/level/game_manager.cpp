// GameManager: coins, the enemies in play, phases through the time scale, victory and defeat.
#include "game/level/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/app/frame_pacing.h"
#include "engine/app/scene_manager.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/battlefield/tower_builder.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/progress_keys.h"
#include "game/editor/user_levels.h"
#include "game/enemies/enemy.h"
#include "game/level/game_camera.h"
#include "game/level/level_events.h"
#include "game/level/level_variant.h"
#include "game/campaign/play_choice.h"
#include "game/level/sound_cues.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {
constexpr float kVictoryDelay = 1;       // seconds between the clear field and the victory
constexpr double kFpsSampleEvery = 0.5;  // seconds of real time between frame-rate samples
constexpr const char* kMenuScene = "MainMenu";
}  // namespace

void GameManager::Reflect(FieldVisitor& v) {
  GK_FIELD(v, data);
  GK_FIELD(v, cameraController);
  GK_FIELD(v, enemyFactory);
  GK_FIELD(v, FPS);
  GK_FIELD(v, coins);
  GK_FIELD(v, mainTower);
  GK_FIELD(v, title);
  GK_FIELD(v, hint);
}

std::string GameManager::Title() const { return title.empty() ? scene().name() : title; }

std::string GameManager::CheckLoaded() const {
  if (coins < 0) {
    return "field \"coins\": expected starting coins of 0 or more, got " + std::to_string(coins);
  }
  return {};
}

void GameManager::Awake() {
  current = this;
  upgrades_ = TowerUpgrades::Read(context().Find<PreferenceStore>());
  RegisterOperation("Victory", [this] { Victory(); });
}

void GameManager::Start() {
  // A level reloaded from the pause, defeat or victory panel must run again.
  time().SetTimeScale(1);
  nextFpsSample_ = time().unscaledTime() + kFpsSampleEvery;
}

void GameManager::Update() {
  if (time().unscaledTime() + 1e-9 < nextFpsSample_) return;
  nextFpsSample_ += kFpsSampleEvery;
  FPSMeter();
}

void GameManager::ChangeCoins(int value) {
  // Held to the int range: a payment past its top must not wrap the purse to a debt. What
  // is reported is the change made.
  const std::int64_t sum = std::int64_t{coins} + value;
  const int before = coins;
  coins = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
  value = static_cast<int>(std::int64_t{coins} - before);
  if (value > 0) SoundCues::Play(SoundCues::Cue::kCoins);
  if (auto* events = LevelEvents::Of(context()); events && events->onCoins) {
    events->onCoins(coins, value);
  }
  if (UIController::current) UIController::current->UpdateCoins();
}

void GameManager::UpdateAllPaths() {
  // By index over a size fixed before the walk: a route search adds or removes nobody.
  const std::size_t n = enemies.size();
  for (std::size_t i = 0; i < n && i < enemies.size(); ++i) enemies[i]->UpdatePath();
}

void GameManager::StartGame() {
  if (enemyFactory) enemyFactory->StartGenerate();
  if (UIController::current) UIController::current->UpdateCoins();
  if (auto* camera = dynamic_cast<GameCamera*>(cameraController.get())) {
    camera->SetCameraMode(CameraMode::Game);
    // However late Play comes, the view frames the level as the scene opened on it.
    camera->ShowStartView();
  }
}

void GameManager::SetSpeed(int speed) {
  if (speed != 1 && speed != 2 && speed != 4) return;
  speed_ = speed;
  if (auto* events = LevelEvents::Of(context()); events && events->onSpeed) events->onSpeed(speed);
}

void GameManager::CycleSpeed() { SetSpeed(speed_ == 4 ? 1 : speed_ * 2); }

void GameManager::ChangeSpeed(int steps) {
  int speed = speed_;
  for (; steps > 0 && speed < 4; --steps) speed *= 2;
  for (; steps < 0 && speed > 1; ++steps) speed /= 2;
  if (speed != speed_) SetSpeed(speed);
}

GameManager::KindFigures* GameManager::FiguresOf(const std::string& kind) {
  for (KindFigures& f : figures_) {
    if (f.kind == kind) return &f;
  }
  if (kind.empty()) return nullptr;
  figures_.push_back({kind});  // a kind beyond the four, in order of its first hit
  return &figures_.back();
}

void GameManager::RecordDamage(const std::string& kind, float damage) {
  if (KindFigures* f = FiguresOf(kind); f && damage > 0) f->damage += damage;
}

void GameManager::RecordKill(const std::string& kind, int coins) {
  ++killed_;
  earned_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{earned_} + std::max(coins, 0),
                                                     std::numeric_limits<int>::max()));
  if (KindFigures* f = FiguresOf(kind)) ++f->kills;
}

void GameManager::PauseGame() {
  // A drag does not outlive the pause: its release would come while the tower buttons are
  // hidden, and the tower would follow the pointer (the camera frozen) until the next click.
  if (TowerBuilder::current) TowerBuilder::current->CancelDrag();
  paused_ = true;
  time().SetTimeScale(0);
  if (auto* events = LevelEvents::Of(context()); events && events->onPause) events->onPause();
}

void GameManager::ResumeGame() {
  paused_ = false;
  time().SetTimeScale(1);
  if (auto* events = LevelEvents::Of(context()); events && events->onResume) events->onResume();
}

void GameManager::RetryGame() {
  auto* scenes = context().Find<SceneManager>();
  if (!scenes) return;
  if (scene().buildIndex() >= 0) {
    scenes->LoadScene(scene().buildIndex());
  } else {
    scenes->LoadScene(scene().name());  // a scene outside the build list reloads by name
  }
}

void GameManager::GoToMenu() {
  PlayChoice::Of(context()).variantLevel.clear();
  if (auto* scenes = context().Find<SceneManager>()) scenes->LoadScene(kMenuScene);
}

void GameManager::GoToNextLevel() {
  auto* scenes = context().Find<SceneManager>();
  if (!scenes || nextLevel_.empty()) return;
  PlayChoice::Of(context()).variantLevel.clear();  // the next level is played as it is
  scenes->LoadScene(nextLevel_);
}

void GameManager::GameOver() {
  if (!lost_) SoundCues::Play(SoundCues::Cue::kDefeat);
  lost_ = true;
  time().SetTimeScale(0);
  if (UIController::current) UIController::current->ShowGameOverPanel();
  if (auto* events = LevelEvents::Of(context()); events && events->onDefeat) events->onDefeat();
}

void GameManager::VictoryCheck() {
  if (!enemies.empty()) return;
  if (!enemyFactory || enemyFactory->waves.empty()) return;
  if (!enemyFactory->waves.back().workedOut) return;
  Invoke("Victory", kVictoryDelay);
}

void GameManager::Victory() {
  // A level that has been lost stays lost, whatever was scheduled before the defeat.
  if (lost_ || won_) return;
  won_ = true;
  time().SetTimeScale(0);
  SoundCues::Play(SoundCues::Cue::kVictory);
  const float percent = mainTower ? mainTower->HealthPercent() : 100;
  const int stars = StarsFor(percent);
  SceneManager* scenes = context().Find<SceneManager>();
  const LevelsController::Campaign campaignBefore =
      scenes ? LevelsController::ReadCampaign(*scenes) : LevelsController::Campaign{};
  // A variant's win keeps the variant star alone: the level's own record and rating stay.
  if (LevelVariant* variant = LevelVariant::PlayedIn(scene())) {
    variantLine_ = variant->RecordWin();
  } else if (data) {
    const int before = StoredStars(*data, scene().name());
    // The record keeps the best rating: a poorer replay must not take back stars that may
    // already have opened other levels.
    data->starAmount = std::max(stars, before);
    data->isPassed = true;
    data->Save(scene().name());
    // A level of the player's own making earns no stars to spend: the campaign stays as it is.
    if (!UserLevels::IsUserLevelScene(scene().name())) CreditWallet(scene().name(), stars, before);
  }
  // After the record is stored: the stars of this win may be what opens the next level.
  if (scenes) {
    nextLevel_ = LevelsController::NextOpenLevel(*scenes, scene().name());
    const LevelsController::Campaign after = LevelsController::ReadCampaign(*scenes);
    starsInAll_ = after.stars;
    starsGained_ = std::max(0, after.stars - campaignBefore.stars);
    for (const auto& [id, title] : after.open) {
      const bool wasOpen = std::any_of(campaignBefore.open.begin(), campaignBefore.open.end(),
                                       [&](const auto& o) { return o.first == id; });
      if (!wasOpen) unlocked_.push_back(title);
    }
  }
  if (UIController::current) UIController::current->ShowVictoryPanel();
  if (auto* events = LevelEvents::Of(context()); events && events->onVictory) {
    events->onVictory(stars, percent);
  }
}

int GameManager::StoredStars(LevelData& data, const std::string& levelId) {
  // Read into a scratch record so the level's own object keeps its fresh values.
  LevelData stored;
  stored.starAmount = 0;
  if (!data.Load(levelId, stored)) return 0;  // damaged: counts as never rated
  // A hand-edited record may claim any number; the wallet only trusts a real rating.
  return std::clamp(stored.starAmount, 0, 3);
}

void GameManager::CreditWallet(const std::string& levelId, int stars, int storedStars) {
  PreferenceStore* store = ProgressStore(context(), "the stars earned in the level");
  if (!store) return;
  // The wallet is paid against the best rating ever paid for the level, kept under its own key
  // as well as in the record (older stores lowered the record on a poorer replay), or winning
  // the same stars back would pay them again. Level ids never hold ':', so this key meets no
  // level record and none of the store's fixed keys.
  const std::string paidKey = "creditedStars:" + levelId;
  const int paid = std::max(storedStars, std::clamp(store->GetInt(paidKey, 0), 0, 3));
  if (stars <= paid) return;
  store->SetInt(paidKey, stars);
  AddToWallet(*store, stars - paid);
}

void GameManager::FPSMeter() {
  // The window runs every game frame as 1/60 s whatever the screen does: it measures the
  // pictures it really shows, and that is the figure. A headless run has no pictures.
  if (const auto* pacing = context().Find<FramePacing>(); pacing && pacing->shownRate() > 0) {
    FPS = static_cast<int>(std::lround(pacing->shownRate()));
    return;
  }
  const float frame = time().unscaledDeltaTime();
  if (frame <= 0) return;  // no frame measured yet
  FPS = static_cast<int>(std::lround(1.0f / frame));
}

int GameManager::StarsFor(float healthPercent) {
  if (healthPercent <= 30) return 1;
  if (healthPercent < 100) return 2;  // also the share strictly between 99 and 100
  return 3;
}

void GameManager::AddEnemy(Enemy* enemy) {
  if (std::find(enemies.begin(), enemies.end(), enemy) == enemies.end()) enemies.push_back(enemy);
}

void GameManager::RemoveEnemy(Enemy* enemy) { std::erase(enemies, enemy); }

void GameManager::RecordLeak(const Enemy* enemy) {
  ++leaked_;
  if (enemy) {
    const std::string& kind = enemy->Kind();
    auto it = std::find_if(leaksByKind_.begin(), leaksByKind_.end(),
                           [&](const KindLeaks& k) { return k.kind == kind; });
    if (it == leaksByKind_.end()) {
      leaksByKind_.push_back({kind, 1, enemy->counteredBy, enemy->counterHint});
    } else {
      ++it->count;
    }
  }
  const int wave = enemyFactory ? std::max(0, enemyFactory->waveCounter) : 0;
  if (static_cast<int>(leaksByWave_.size()) <= wave) leaksByWave_.resize(wave + 1, 0);
  ++leaksByWave_[static_cast<std::size_t>(wave)];
}

void GameManager::RecordSpend(const BuildableTower& tower, int coins) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  if (!t) return;
  if (KindFigures* f = FiguresOf(t->SourceKind())) {
    f->spent += std::max(coins, 0);
    f->built = true;
  }
}

void GameManager::RecordRefund(const BuildableTower& tower, int coins) {
  const auto* t = dynamic_cast<const Tower*>(&tower);
  if (!t) return;
  if (KindFigures* f = FiguresOf(t->SourceKind())) f->spent = std::max(f->spent - coins, 0);
}

}  // namespace gk
