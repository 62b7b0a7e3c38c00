// Placement feedback under load: a tower dragged over a 200 x 200 level with 100 towers
// standing. One snapped move is what a player's pointer crossing a cell edge costs: the
// placement test (a copy of the map, the main tower's route search from its check start to
// its end, and the test that no walking enemy loses its way), the route preview taken from
// that search, and its ring and route strips redrawn. The last two benchmarks add 200
// enemies on their way from the north edge: beside the way, where a tower cannot part the
// field, and in a two-cell gap between two towers, where every enemy's way is tested.
#include <benchmark/benchmark.h>

#include "engine/physics/box_collider.h"
#include "game/battlefield/battlefield_scene.h"  // the tests' small level
#include "game/battlefield/builder_pointer.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/placement_view.h"
#include "game/towers/archer_tower.h"

namespace {

constexpr int kSide = 200;
constexpr int kTowers = 100;

// Straight down onto a ground point.
class DownPointer final : public gk::BuilderPointer {
 public:
  glm::vec2 at{0};
  [[nodiscard]] bool PrimaryButtonDown() const override { return false; }
  [[nodiscard]] int FirstTouchId() const override { return 0; }
  [[nodiscard]] bool IsPointerOverUI(int) const override { return false; }
  [[nodiscard]] bool PointerRay(gk::Ray& ray) const override {
    ray.origin = {at.x, 50, at.y};
    ray.direction = {0, -1, 0};
    return true;
  }
};

struct Level {
  gk::testing::BattlefieldScene scene{kSide, kSide};
  DownPointer pointer;
  gk::TowerBuilder* builder = nullptr;
  std::unique_ptr<gk::GameObject> archer;
  int towers = 0;

  Level() {
    const int c = kSide / 2;
    scene.PlaceTower(static_cast<float>(c), static_cast<float>(c));
    scene.PlaceCheck(c, kSide - 4, c, c);
    gk::GameObject* ground = scene.scene().CreateObject("Ground");
    ground->transform().SetPosition({c, -0.5f, c});
    ground->AddComponent<gk::BoxCollider>()->size = {kSide + 20.0f, 1, kSide + 20.0f};
    auto* area = scene.scene().CreateObject("Area")->AddComponent<gk::RestrictedArea>();
    area->pointA = {1, 0, 1};
    area->pointB = {kSide - 2.0f, 0, kSide - 2.0f};
    builder = scene.scene().CreateObject("Builder")->AddComponent<gk::TowerBuilder>();
    builder->GM = scene.manager;
    builder->restrictedArea = area;
    builder->pointer = &pointer;
    scene.scene().CreateObject("PlacementView")->AddComponent<gk::PlacementView>();
    archer = std::make_unique<gk::GameObject>("Archer");
    archer->tag = "Tower";
    archer->AddComponent<gk::BoxCollider>()->size = {2, 1, 2};
    archer->AddComponent<gk::ArcherTower>()->actionRadius = 4;
    scene.manager->SetCoins(1 << 30);
    scene.Frame();

    // 100 towers in four walls across the way from the north edge to the main tower, each
    // 50 cells wide: the route winds around their ends, as a player's maze makes it.
    for (int wall = 0; wall < 4 && towers < kTowers; ++wall) {
      const float z = 115.5f + 20.0f * static_cast<float>(wall);
      for (int k = 0; k < kTowers / 4; ++k) {
        builder->PointerDown(gk::Prefab{"Archer", archer.get()});
        pointer.at = {76.5f + 2.0f * static_cast<float>(k) + (wall % 2 == 0 ? 0.0f : 6.0f), z};
        scene.Frame();
        const bool passes = builder->lastCheckPassed();
        builder->PointerUp();
        scene.Frame();
        towers += passes ? 1 : 0;
      }
    }
    builder->PointerDown(gk::Prefab{"Archer", archer.get()});
  }

  // 200 enemies standing on their way near the north edge (speed 0, so the scene stays the
  // same from one run to the next), and two towers with a two-cell gap between them.
  void AddEnemies() {
    if (enemies > 0) return;
    builder->CancelDrag();
    for (const float x : {20.5f, 24.5f}) {
      builder->PointerDown(gk::Prefab{"Archer", archer.get()});
      pointer.at = {x, 20.5f};
      scene.Frame();
      towers += builder->lastCheckPassed() ? 1 : 0;
      builder->PointerUp();
      scene.Frame();
    }
    for (int k = 0; k < 200; ++k) {
      const int x = 2 + (k % 100) * 2 - (k % 100 == 99 ? 1 : 0);
      const int z = 190 + (k / 100) * 3;
      gk::Enemy* enemy = scene.AddEnemy(x, z)->GetComponent<gk::Enemy>();
      enemy->velocity = 0;
    }
    scene.Frame();
    for (const gk::Enemy* e : scene.manager->enemies) enemies += e->pathList.empty() ? 0 : 1;
    builder->PointerDown(gk::Prefab{"Archer", archer.get()});
  }
  int enemies = 0;  // enemies in play with a way to walk
};

Level& TheLevel() {
  static Level* level = new Level();
  return *level;
}

void BM_SnappedMove(benchmark::State& state) {
  Level& level = TheLevel();
  // Back and forth between two centres a cell apart, beside the way near its start.
  const glm::vec2 a{110.5f, 185.5f};
  const glm::vec2 b{111.5f, 185.5f};
  bool atA = false;
  std::int64_t passed = 0;
  for (auto _ : state) {
    atA = !atA;
    level.pointer.at = atA ? a : b;
    level.scene.Frame();
    passed += level.builder->lastCheckPassed() ? 1 : 0;
  }
  const gk::PlacementView* view = gk::PlacementView::current.get();
  state.counters["towers"] = level.towers;
  state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(state.iterations());
  state.counters["route_cells"] = static_cast<double>(level.builder->previewRoute().size());
  state.counters["strips"] = view ? view->route().shown() + view->rangeRing().shown() : 0;
}

// The same frames with the pointer resting: what a drag costs when the centre stays.
void BM_RestingPointer(benchmark::State& state) {
  Level& level = TheLevel();
  level.pointer.at = {110.5f, 185.5f};
  level.scene.Frame();
  for (auto _ : state) level.scene.Frame();
}

// Back and forth between two centres a cell apart: the snapped move with enemies about.
void MoveAmongEnemies(benchmark::State& state, glm::vec2 a, glm::vec2 b) {
  Level& level = TheLevel();
  level.AddEnemies();
  bool atA = false;
  std::int64_t passed = 0;
  for (auto _ : state) {
    atA = !atA;
    level.pointer.at = atA ? a : b;
    level.scene.Frame();
    passed += level.builder->lastCheckPassed() ? 1 : 0;
  }
  state.counters["towers"] = level.towers;
  state.counters["enemies"] = level.enemies;
  state.counters["passed"] = static_cast<double>(passed) / static_cast<double>(state.iterations());
}

void BM_SnappedMoveAmongEnemies(benchmark::State& state) {
  MoveAmongEnemies(state, {110.5f, 185.5f}, {111.5f, 185.5f});
}

// Into the gap between the two towers and the row above it: both footprints touch a tower on
// either side, so the test floods the field for the enemies' ways.
void BM_GapMoveAmongEnemies(benchmark::State& state) {
  MoveAmongEnemies(state, {22.5f, 20.5f}, {22.5f, 22.5f});
}

BENCHMARK(BM_SnappedMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingPointer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnappedMoveAmongEnemies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GapMoveAmongEnemies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
