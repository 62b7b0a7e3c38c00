// Whole simulated frames of a level at scale: a 200 x 200 field, goblins (the shipped template,
// as fast and as frail as in play) walking their routes to the main tower from a circle of
// radius 90, and 0, 50 or 200 archer towers (the shipped level-1 template) standing on a ring
// just inside that circle: they search their range, turn their figures, shoot arrows that fly
// and hit, and kill. The scene stays the same for the whole measurement: a goblin that has
// walked through the towers' band starts its route over, and every one killed is replaced by
// a new one spawned on the circle (its route searched, as in play). The counters show the
// shots and kills of a frame.
//
// BM_ScaleFrame times 2,000 goblins against 0, 50 and 200 towers; BM_ScaleEnemies times
// 500 to 8,000 goblins and no towers, with the cost of one goblin's frame.
//
// The templates come from the assets folder next to the build tree, or from $GK_ASSETS (to
// run two builds on the same files).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/ui/ui_system.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "shipped_assets.h"

namespace {

using gk::bench::AssetsFolder;

constexpr glm::vec3 kCentre{100, 0, 100};
constexpr float kSpawnRadius = 90;
constexpr float kTowerRing = 87;
// A goblin this close to the centre has walked through the towers' band (the ring plus an
// archer's range of 3.5): it starts its route over.
constexpr float kLoopRadius = 80;

template <class T>
T* Attach(gk::GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

class ScaleLevel {
 public:
  ScaleLevel(int enemies, int towers, std::string& error) : scene_(context_, "Scale") {
    context_.random().Seed(3);
    context_.SetDrawn(false);  // as in the headless runner: nothing draws the figures
    gk::RegisterAllComponents(context_);
    gk::TemplateLibrary& library = gk::TemplateLibrary::In(context_, AssetsFolder() + "/templates");
    const gk::TemplateLibrary::Lookup goblin = library.Get("Goblin");
    const gk::TemplateLibrary::Lookup archer = library.Get("ArcherTower1");
    if (!goblin.error.empty() || !archer.error.empty()) {
      error = goblin.error + archer.error;
      return;
    }
    goblin_ = goblin.prefab;

    Attach<gk::GraphBuilder>(*scene_.CreateObject("Grid"))->gridSize = {200, 200};
    gk::GameObject* tower = scene_.CreateObject("MainTower");
    tower->transform().SetPosition(kCentre);
    auto* mainTower = Attach<gk::MainTower>(*tower);
    mainTower->health = 1e9f;
    gk::GameObject* factoryObject = scene_.CreateObject("EnemyFactory");
    factory_ = Attach<gk::EnemyFactory>(*factoryObject);
    factory_->target = tower;
    factory_->respDistance = kSpawnRadius;
    gm_ = Attach<gk::GameManager>(*scene_.CreateObject("GameManager"));
    gm_->enemyFactory = factory_;
    gm_->mainTower = mainTower;
    scene_.AwakeAll();
    Frame();

    for (int i = 0; i < enemies; ++i) factory_->Generate(goblin_, factory_->RandomPosition());
    for (int i = 0; i < towers; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(towers);
      const glm::vec3 at = kCentre + kTowerRing * glm::vec3(std::cos(a), 0, std::sin(a));
      gk::GameObject* copy =
          scene_.Instantiate(archer.prefab, glm::round(at), glm::quat(1, 0, 0, 0));
      gk::Tower* standing = copy->GetComponentInChildren<gk::Tower>(true);
      if (!standing) {
        error = "ArcherTower1 carries no tower";
        return;
      }
      standing->Stand();  // as the placement tool leaves it: searching, turning, shooting
      towers_.push_back(standing);
      lastShot_.push_back(standing->nextAttack);
    }
    // Long enough for routes to be searched, towers to find targets and arrows to fly, and for
    // the first goblins to be killed, replaced and to start over.
    for (int i = 0; i < 400; ++i) Frame();
    shots_ = 0;
    kills_ = gm_->killedCount();
  }

  // One frame of one physics step, as the headless runner runs it (nothing draws), then the upkeep
  // that keeps the scene the same: the goblins past the band start over, the killed are replaced.
  void Frame() {
    gk::Time& time = context_.time();
    const int steps = time.BeginFrame(gk::Time::kFixedDeltaTime);
    scene_.StartPending();
    for (int i = 0; i < steps; ++i) {
      time.BeginFixedStep();
      scene_.FixedUpdate();
      time.EndFixedStep();
    }
    scene_.Service<gk::UiSystem>().Layout({1280, 720});
    scene_.Update();
    scene_.RunRoutinesAndDelayedCalls();
    scene_.LateUpdate();
    scene_.Sweep();
    Upkeep();
  }

  [[nodiscard]] std::size_t enemies() const { return gm_ ? gm_->enemies.size() : 0; }
  [[nodiscard]] std::size_t objects() const {
    std::size_t n = 0;
    for (const auto& r : scene_.roots()) n += Count(*r);
    return n;
  }
  [[nodiscard]] long shots() const { return shots_; }
  [[nodiscard]] long kills() const { return gm_ ? gm_->killedCount() - kills_ : 0; }

 private:
  void Upkeep() {
    if (!gm_) return;
    for (gk::Enemy* enemy : gm_->enemies) {
      const glm::vec3 at = enemy->transform().position();
      const float dx = at.x - kCentre.x;
      const float dz = at.z - kCentre.z;
      if (dx * dx + dz * dz > kLoopRadius * kLoopRadius || !enemy->path) continue;
      const std::vector<gk::Node>& route = enemy->path->path;
      if (route.empty()) continue;
      enemy->transform().SetPosition(route.front().position());
      enemy->curPointId = 1;
    }
    // Counted by what left, not by the list: a new copy joins it only when it starts.
    const int left = gm_->killedCount() + gm_->leakedCount();
    for (; replaced_ < left; ++replaced_) factory_->Generate(goblin_, factory_->RandomPosition());
    for (std::size_t i = 0; i < towers_.size(); ++i) {
      if (towers_[i]->nextAttack != lastShot_[i]) ++shots_;
      lastShot_[i] = towers_[i]->nextAttack;
    }
  }

  static std::size_t Count(const gk::GameObject& o) {
    std::size_t n = 1;
    for (const auto& c : o.children()) n += Count(*c);
    return n;
  }

  gk::Context context_;  // the run's services
  gk::Scene scene_;      // the level
  gk::Prefab goblin_;    // their template
  gk::EnemyFactory* factory_ = nullptr;
  gk::GameManager* gm_ = nullptr;
  std::vector<gk::Tower*> towers_;  // the archers standing on the ring
  std::vector<float> lastShot_;     // each archer's next attack time after the last frame
  long shots_ = 0;                  // arrows shot since the measurement began
  int kills_ = 0;                   // the level's kills when the measurement began
  int replaced_ = 0;                // goblins killed or arrived that have been replaced
};

// Runs the frames and reports what they held: the goblins and objects at the end, and the
// shots and kills of a frame.
void RunFrames(benchmark::State& state, int enemies, int towers) {
  std::string error;
  ScaleLevel level(enemies, towers, error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) level.Frame();
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["walking"] = static_cast<double>(level.enemies());
  state.counters["objects"] = static_cast<double>(level.objects());
  state.counters["shots_per_frame"] = static_cast<double>(level.shots()) / frames;
  state.counters["kills_per_frame"] = static_cast<double>(level.kills()) / frames;
}

void BM_ScaleFrame(benchmark::State& state) {
  RunFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_ScaleFrame)
    ->ArgNames({"enemies", "towers"})
    ->Args({2000, 0})
    ->Args({2000, 50})
    ->Args({2000, 200})
    ->Unit(benchmark::kMillisecond);

// The same frame with no towers and ever more goblins: "per_enemy" is one goblin's share of
// the frame, which stays flat while the frame grows linearly.
void BM_ScaleEnemies(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  RunFrames(state, enemies, 0);
  state.counters["per_enemy"] = benchmark::Counter(
      static_cast<double>(enemies),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleEnemies)
    ->ArgNames({"enemies"})
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
