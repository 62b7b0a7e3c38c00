// TestLevel: a small level built in code and run by the headless driver with a fixed seed:
// a level controller, a wave spawner, a main tower, a HUD with its texts and panels, and
// enemy, panel and effect templates. Tests change the parts they care about before loading.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/path_finder.h"
#include "game/campaign/level_data.h"
#include "game/enemies/buff_panel.h"
#include "game/enemies/buff_ui.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_panel.h"
#include "game/enemies/hp_bar.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/level_events.h"
#include "game/level/ui_controller.h"

namespace gk::testing {

// Adds a component to an object without waking it (as a loader does).
template <class T>
T* Attach(GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

// Template trees that live outside any scene for as long as the library.
class TemplateLibrary {
 public:
  GameObject& Root(const std::string& name) {
    owned_.push_back(std::make_unique<GameObject>(name));
    return *owned_.back();
  }
  GameObject& Child(GameObject& parent, const std::string& name) {
    auto child = std::make_unique<GameObject>(name);
    GameObject& raw = *child;
    parent.AdoptChild(std::move(child));
    return raw;
  }
  [[nodiscard]] static Prefab PrefabOf(const GameObject& root) { return {root.name(), &root}; }

 private:
  std::vector<std::unique_ptr<GameObject>> owned_;  // the roots, in order of making
};

// One line of what happened, as the level reported it.
struct Happening {
  std::string kind;  // "wave", "spawn", "death", "arrival", "coins", "victory", "defeat", ...
  double t;          // scaled time
  std::int64_t frame;
  std::string detail;                  // kind-specific: the template name, "3/3", the stars
  glm::vec3 at{0};                     // for spawns: where
  const GameObject* object = nullptr;  // for spawns: the copy
};

struct EnemyStats {
  int deathCost = 10;
  float damage = 10;
  float velocity = 2;
  float health = 100;
  float agility = 0;
  float MDef = 0;
  float PDef = 0;
};

class TestLevel {
 public:
  static constexpr const char* kName = "TestLevel";

  TestLevel()
      : engine_(CheckedLevelSource([this](Context& c, const std::string& name, int index) {
                  return Build(c, name, index);
                }),
                {"MainMenu", kName}),
        driver_(engine_) {
    engine_.context().random().Seed(7);
    prefs_ = &engine_.context().Own<PreferenceStore>();
    engine_.context().Set<LevelEvents>(&events_);
    Record();
    panel_ = MakePanelTemplate();
    // By default one wave that never spawns: the level runs but never ends by itself.
    waves = {MakeWave({Group(EnemyTemplate("Idle"), 1, 3600)}, 0)};
  }

  // ---- set-up, before Load ----
  int startCoins = 100;
  float respDistance = 5;
  glm::vec2 spawnArc{0, 360};  // the factory's arc of the spawn circle
  glm::ivec2 gridSize{21, 21};
  glm::vec3 towerAt{10, 0, 10};
  float towerHealth = 100;
  std::vector<Wave> waves;
  // More objects for the level, added after the standard ones.
  std::function<void(Scene&)> extra;

  Prefab EnemyTemplate(const std::string& name, const EnemyStats& stats = {}) {
    GameObject& root = templates_.Root(name);
    root.tag = "Enemy";
    Attach<PathFinder>(root);
    auto* e = Attach<Enemy>(root);
    e->deathCost = stats.deathCost;
    e->damage = stats.damage;
    e->velocity = stats.velocity;
    e->rotateSpeed = 6;
    e->health = stats.health;
    e->agility = stats.agility;
    e->MDef = stats.MDef;
    e->PDef = stats.PDef;
    e->enemyPanel = panel_;
    return TemplateLibrary::PrefabOf(root);
  }
  static EnemyWave Group(const Prefab& enemy, int amount, float timeBetween) {
    EnemyWave g;
    g.enemy = enemy;
    g.amount = amount;
    g.timeBetween = timeBetween;
    return g;
  }
  static Wave MakeWave(std::vector<EnemyWave> groups, float relaxPeriod) {
    Wave w;
    w.enemyList = std::move(groups);
    w.relaxPeriod = relaxPeriod;
    return w;
  }
  TemplateLibrary& templates() { return templates_; }
  [[nodiscard]] const Prefab& panelTemplate() const { return panel_; }

  // ---- running ----
  void Load() { ASSERT_EQ(engine_.scenes().LoadNow(kName), ""); }
  // Loads expecting a refusal; its message.
  std::string LoadError() { return engine_.scenes().LoadNow(kName); }
  void Frames(int n) { driver_.RunFrames(n); }
  void Seconds(double seconds) { driver_.RunFrames(static_cast<int>(seconds * 60 + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 600) {
    return driver_.RunUntil(done, maxFrames);
  }
  void Play() { UIController::current->PlayBtnClick(); }

  Engine& engine() { return engine_; }
  Scene& scene() { return *engine_.activeScene(); }
  Time& time() { return engine_.context().time(); }
  PreferenceStore& prefs() { return *prefs_; }
  LevelEvents& events() { return events_; }
  GameManager& gm() { return *GameManager::current; }
  MainTower& tower() { return *MainTower::current; }
  UIController& hud() { return *UIController::current; }
  [[nodiscard]] GameObject* hudObject(const std::string& name) const {
    return engine_.activeScene()->Find(name);
  }
  [[nodiscard]] std::string TextOf(const std::string& object) const {
    GameObject* o = hudObject(object);
    return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text
                                        : "<no text " + object + ">";
  }
  [[nodiscard]] bool Shown(const std::string& object) const {
    GameObject* o = hudObject(object);
    return o && o->activeSelf();
  }
  std::vector<Enemy*> Enemies() { return scene().FindObjectsOfType<Enemy>(); }

  std::vector<Happening> log;
  // The times of the happenings of one kind.
  [[nodiscard]] std::vector<double> TimesOf(const std::string& kind) const {
    std::vector<double> out;
    for (const Happening& h : log) {
      if (h.kind == kind) out.push_back(h.t);
    }
    return out;
  }
  [[nodiscard]] int CountOf(const std::string& kind) const {
    int n = 0;
    for (const Happening& h : log) n += h.kind == kind ? 1 : 0;
    return n;
  }

 private:
  void Note(const std::string& kind, const std::string& detail = {}, glm::vec3 at = {},
            const GameObject* object = nullptr) {
    const Time& t = engine_.context().time();
    log.push_back({kind, t.timePrecise(), t.frameCount(), detail, at, object});
  }
  void Record() {
    events_.onWave = [this](int w, int of) {
      Note("wave", std::to_string(w) + "/" + std::to_string(of));
    };
    events_.onSpawn = [this](const GameObject& copy, const std::string& name, glm::vec3 at) {
      Note("spawn", name, at, &copy);
    };
    events_.onDeath = [this](const Enemy&, int coins) { Note("death", std::to_string(coins)); };
    events_.onArrival = [this](const Enemy&, float, float health) {
      Note("arrival", std::to_string(health));
    };
    events_.onCoins = [this](int after, int) { Note("coins", std::to_string(after)); };
    events_.onPause = [this] { Note("pause"); };
    events_.onResume = [this] { Note("resume"); };
    events_.onVictory = [this](int stars, float) { Note("victory", std::to_string(stars)); };
    events_.onDefeat = [this] { Note("defeat"); };
  }

  Prefab MakePanelTemplate() {
    GameObject& root = templates_.Root("EnemyPanel");
    root.SetActive(false);  // stored hidden: shown at the first damage
    auto* panel = Attach<EnemyPanel>(root);
    GameObject& bar = templates_.Child(root, "Bar");
    auto* hp = Attach<HPBar>(bar);
    hp->slider = Attach<Slider>(bar);
    GameObject& row = templates_.Child(root, "Row");
    panel->HPBar = hp;
    panel->buffPanel = Attach<BuffPanel>(row);
    return TemplateLibrary::PrefabOf(root);
  }

  static Text* AddText(Scene& s, GameObject& parent, const std::string& name) {
    GameObject* o = s.CreateObject(name, &parent.transform());
    return Attach<Text>(*o);
  }
  static GameObject* AddPanel(Scene& s, GameObject& parent, const std::string& name, bool shown) {
    GameObject* o = s.CreateObject(name, &parent.transform());
    o->SetActive(shown);
    return o;
  }

  SceneBuild Build(Context& c, const std::string& name, int index) {
    auto scene = std::make_unique<Scene>(c, name, index);
    if (name != kName) return {std::move(scene), ""};  // the menu: empty
    Scene& s = *scene;
    GameObject* grid = s.CreateObject("Grid");
    Attach<GraphBuilder>(*grid)->gridSize = gridSize;
    GameObject* tower = s.CreateObject("MainTower");
    tower->transform().SetPosition(towerAt);
    auto* mainTower = Attach<MainTower>(*tower);
    mainTower->health = towerHealth;
    // The way-out check runs from the grid's edge to the tower, as in a level file.
    GameObject* checkStart = s.CreateObject("CheckStart");
    checkStart->transform().SetPosition({0, 0, towerAt.z});
    GameObject* checkEnd = s.CreateObject("CheckEnd");
    checkEnd->transform().SetPosition(towerAt);
    mainTower->start = checkStart;
    mainTower->end = checkEnd;

    GameObject* factoryObject = s.CreateObject("EnemyFactory");
    auto* factory = Attach<EnemyFactory>(*factoryObject);
    factory->target = tower;
    factory->respDistance = respDistance;
    factory->spawnArc = spawnArc;
    factory->waves = waves;

    GameObject* gmObject = s.CreateObject("GameManager");
    auto* gm = Attach<GameManager>(*gmObject);
    gm->coins = startCoins;
    gm->data = Attach<LevelData>(*gmObject);
    gm->enemyFactory = factory;
    gm->mainTower = mainTower;
    mainTower->GM = gm;

    GameObject* hudRoot = s.CreateObject("HUD");
    auto* hud = Attach<UIController>(*hudRoot);
    hud->FPSText = AddText(s, *hudRoot, "FPSText");
    hud->coinsAmountText = AddText(s, *hudRoot, "CoinsText");
    hud->waveText = AddText(s, *hudRoot, "WaveText");
    hud->startPanel = AddPanel(s, *hudRoot, "StartPanel", true);
    hud->gamePanel = AddPanel(s, *hudRoot, "GamePanel", false);
    hud->pausePanel = AddPanel(s, *hudRoot, "PausePanel", false);
    hud->victoryPanel = AddPanel(s, *hudRoot, "VictoryPanel", false);
    hud->gameOverPanel = AddPanel(s, *hudRoot, "GameOverPanel", false);
    hud->enemyPanelParent = s.CreateObject("EnemyPanels", &hudRoot->transform());
    GameObject* edit = AddPanel(s, *hudRoot, "EditPanel", false);
    hud->towerEditPanel = Attach<RectTransform>(*edit);
    hud->upgradeCost = AddText(s, *edit, "UpgradeCost");
    hud->removeCost = AddText(s, *edit, "RemoveCost");
    GameObject* upgrade = s.CreateObject("UpgradeButton", &edit->transform());
    hud->upgradeTwrBtn = Attach<Button>(*upgrade);
    hud->maxLvlUpgradeImage = AddPanel(s, *edit, "MaxLevel", false);
    hud->archerCost = AddText(s, *hudRoot, "ArcherCost");
    hud->wizardCost = AddText(s, *hudRoot, "WizardCost");
    hud->mortarCost = AddText(s, *hudRoot, "MortarCost");
    hud->sorcererCost = AddText(s, *hudRoot, "SorcererCost");
    if (extra) extra(s);
    return {std::move(scene), ""};
  }

  TemplateLibrary templates_;         // enemy, panel and effect templates; outlive every scene
  Engine engine_;                     // the run
  HeadlessDriver driver_;             // 1/60 s frames
  LevelEvents events_;                // feeds `log`
  PreferenceStore* prefs_ = nullptr;  // in memory, owned by the context
  Prefab panel_;                      // the enemy panel template
};

}  // namespace gk::testing
