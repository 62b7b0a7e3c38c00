// Whole simulated frames of a level at scale: a 200 x 200 field, 2,000 goblins (the shipped
// template) walking their routes to the main tower from a circle of radius 90, and 0, 50 or
// 200 archer towers (the shipped level-1 template) on a ring just inside that circle, searching
// their range every step, turning their figures and shooting arrows that fly and hit. The
// enemies are slow and tough, so the picture stays the same for the whole measurement.
//
// The templates come from the assets folder next to the build tree, or from $GK_ASSETS (to
// run two builds on the same files).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/ui/ui_system.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace {

namespace fs = std::filesystem;

constexpr glm::vec3 kCentre{100, 0, 100};
constexpr float kSpawnRadius = 90;
constexpr float kTowerRing = 87;

std::string AssetsFolder() {
  if (const char* env = std::getenv("GK_ASSETS")) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / ".." / ".." / "assets").string();
}

template <class T>
T* Attach(gk::GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

class ScaleLevel {
 public:
  ScaleLevel(int enemies, int towers, std::string& error) : scene_(context_, "Scale") {
    context_.random().Seed(3);
    gk::RegisterAllComponents(context_);
    gk::TemplateLibrary& library = gk::TemplateLibrary::In(context_, AssetsFolder() + "/templates");
    const gk::TemplateLibrary::Lookup goblin = library.Get("Goblin");
    const gk::TemplateLibrary::Lookup archer = library.Get("ArcherTower1");
    if (!goblin.error.empty() || !archer.error.empty()) {
      error = goblin.error + archer.error;
      return;
    }
    // Slow and tough: walking, hit, never dying during the measurement.
    auto* enemy = goblin.prefab.root->GetComponent<gk::Enemy>();
    enemy->velocity = 0.05f;
    enemy->health = 1e9f;

    Attach<gk::GraphBuilder>(*scene_.CreateObject("Grid"))->gridSize = {200, 200};
    gk::GameObject* tower = scene_.CreateObject("MainTower");
    tower->transform().SetPosition(kCentre);
    auto* mainTower = Attach<gk::MainTower>(*tower);
    mainTower->health = 1e9f;
    gk::GameObject* factoryObject = scene_.CreateObject("EnemyFactory");
    auto* factory = Attach<gk::EnemyFactory>(*factoryObject);
    factory->target = tower;
    factory->respDistance = kSpawnRadius;
    auto* gm = Attach<gk::GameManager>(*scene_.CreateObject("GameManager"));
    gm->enemyFactory = factory;
    gm->mainTower = mainTower;
    scene_.AwakeAll();
    Frame();

    for (int i = 0; i < enemies; ++i) factory->Generate(goblin.prefab, factory->RandomPosition());
    for (int i = 0; i < towers; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(towers);
      const glm::vec3 at = kCentre + kTowerRing * glm::vec3(std::cos(a), 0, std::sin(a));
      scene_.Instantiate(archer.prefab, glm::round(at), glm::quat(1, 0, 0, 0));
    }
    // Long enough for routes to be searched, towers to find targets and arrows to fly.
    for (int i = 0; i < 120; ++i) Frame();
    enemies_ = gm->enemies.size();
  }

  // One frame of one physics step, as the headless runner runs it.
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
  }
  [[nodiscard]] std::size_t enemies() const { return enemies_; }
  [[nodiscard]] std::size_t objects() const {
    std::size_t n = 0;
    for (const auto& r : scene_.roots()) n += Count(*r);
    return n;
  }

 private:
  static std::size_t Count(const gk::GameObject& o) {
    std::size_t n = 1;
    for (const auto& c : o.children()) n += Count(*c);
    return n;
  }

  gk::Context context_;      // the run's services
  gk::Scene scene_;          // the level
  std::size_t enemies_ = 0;  // walking when the measurement starts
};

void BM_ScaleFrame(benchmark::State& state) {
  std::string error;
  ScaleLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) level.Frame();
  state.counters["walking"] = static_cast<double>(level.enemies());
  state.counters["objects"] = static_cast<double>(level.objects());
}
BENCHMARK(BM_ScaleFrame)
    ->ArgNames({"enemies", "towers"})
    ->Args({2000, 0})
    ->Args({2000, 50})
    ->Args({2000, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
