// Re-routing under load: 1,000 living enemies on a 200 x 200 level search their routes again,
// as they do whenever a tower is placed or removed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "game/battlefield/battlefield_scene.h"  // the tests' small level
#include "game/battlefield/obstacle_controller.h"

namespace {

constexpr int kSide = 200;
constexpr int kEnemies = 1000;

// The level: 12% random rocks, the main tower in the middle with a clear yard, enemies on
// random cells of a ring around it (where the waves spawn them).
gk::testing::BattlefieldScene& Level() {
  static gk::testing::BattlefieldScene* level = [] {
    auto* l = new gk::testing::BattlefieldScene(kSide, kSide);
    std::mt19937 rng(1000);
    std::bernoulli_distribution rock(0.12);
    const int c = kSide / 2;
    for (int x = 0; x < kSide; ++x) {
      for (int y = 0; y < kSide; ++y) {
        const bool yard = std::abs(x - c) <= 3 && std::abs(y - c) <= 3;
        gk::GraphBuilder::obstaclesMap.Set(x, y, !yard && rock(rng));
      }
    }
    l->PlaceTower(static_cast<float>(c), static_cast<float>(c));
    std::uniform_real_distribution<float> angle(0, 6.2831853f);
    std::uniform_real_distribution<float> radius(40, 95);
    for (int k = 0; k < kEnemies; ++k) {
      int x = 0;
      int y = 0;
      do {
        const float a = angle(rng);
        const float r = radius(rng);
        x = c + static_cast<int>(std::lround(r * std::cos(a)));
        y = c + static_cast<int>(std::lround(r * std::sin(a)));
      } while (gk::GraphBuilder::obstaclesMap.Get(x, y));
      l->AddEnemy(x, y);
    }
    l->Frame();  // the enemies start: they register and search once
    return l;
  }();
  return *level;
}

// The level controller's route update alone, on an unchanged map.
void BM_UpdateAllPaths(benchmark::State& state) {
  gk::testing::BattlefieldScene& level = Level();
  for (auto _ : state) level.manager->UpdateAllPaths();
  std::int64_t routed = 0;
  for (const gk::PathFinder* f : level.finders) routed += f->path.empty() ? 0 : 1;
  state.counters["enemies"] = static_cast<double>(level.manager->enemies.size());
  state.counters["routed"] = static_cast<double>(routed);
}

// A tower placed and removed again: each marks four cells and re-routes every enemy.
void BM_PlaceAndRemoveTower(benchmark::State& state) {
  gk::testing::BattlefieldScene& level = Level();
  const std::vector<gk::Point> footprint{{106, 101}, {106, 100}, {105, 101}, {105, 100}};
  for (auto _ : state) {
    gk::ObstacleController::SetObstacles(footprint);
    gk::ObstacleController::ClearObstacles(footprint);
  }
  state.counters["enemies"] = static_cast<double>(level.manager->enemies.size());
  state.SetItemsProcessed(state.iterations() * 2);  // route updates
}

BENCHMARK(BM_UpdateAllPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceAndRemoveTower)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
