// One physics step of a level with 2,000 enemies walking their routes to the main tower
// (no towers): the per-step cost of route walking, turning and the arrival tests. The enemies
// are the shipped goblin, with its collider and its figure, so every step also moves what the
// physics world and the renderer follow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/register_components.h"
#include "shipped_assets.h"

namespace {

template <class T>
T* Attach(gk::GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

// A 200 x 200 level with the main tower in the middle and `count` goblins spread over a circle
// of radius 90 around it, each started (route searched) and walking slowly enough to stay on
// its way for the whole measurement.
class WalkingLevel {
 public:
  WalkingLevel(int count, std::string& error) : scene_(context_, "Bench") {
    context_.random().Seed(3);
    gk::RegisterAllComponents(context_);
    const gk::TemplateLibrary::Lookup goblin =
        gk::TemplateLibrary::In(context_, gk::bench::AssetsFolder() + "/templates").Get("Goblin");
    if (!goblin.error.empty()) {
      error = goblin.error;
      return;
    }
    auto* enemy = goblin.prefab.root->GetComponent<gk::Enemy>();
    enemy->velocity = 0.05f;
    Attach<gk::GraphBuilder>(*scene_.CreateObject("Grid"))->gridSize = {200, 200};
    gk::GameObject* tower = scene_.CreateObject("MainTower");
    tower->transform().SetPosition({100, 0, 100});
    auto* mainTower = Attach<gk::MainTower>(*tower);
    mainTower->health = 1e9f;
    gk::GameObject* factoryObject = scene_.CreateObject("EnemyFactory");
    auto* factory = Attach<gk::EnemyFactory>(*factoryObject);
    factory->target = tower;
    factory->respDistance = 90;
    auto* gm = Attach<gk::GameManager>(*scene_.CreateObject("GameManager"));
    gm->enemyFactory = factory;
    gm->mainTower = mainTower;

    scene_.AwakeAll();
    Frame();
    for (int i = 0; i < count; ++i) factory->Generate(goblin.prefab, factory->RandomPosition());
    Frame();  // the enemies start: registered, routes searched
    enemies_ = gm->enemies.size();
  }

  // One physics step, as the frame loop runs it.
  void Step() {
    gk::Time& time = context_.time();
    const int steps = time.BeginFrame(gk::Time::kFixedDeltaTime);
    for (int i = 0; i < steps; ++i) {
      time.BeginFixedStep();
      scene_.FixedUpdate();
      time.EndFixedStep();
    }
  }
  [[nodiscard]] std::size_t enemies() const { return enemies_; }

 private:
  void Frame() {
    Step();
    scene_.Update();
    scene_.RunRoutinesAndDelayedCalls();
    scene_.LateUpdate();
    scene_.Sweep();
  }

  gk::Context context_;      // the run's services
  gk::Scene scene_;          // the level
  std::size_t enemies_ = 0;  // walking when the measurement starts
};

void BM_PhysicsStepWalkingEnemies(benchmark::State& state) {
  std::string error;
  WalkingLevel level(static_cast<int>(state.range(0)), error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) level.Step();
  state.counters["enemies"] = static_cast<double>(level.enemies());
}
BENCHMARK(BM_PhysicsStepWalkingEnemies)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
