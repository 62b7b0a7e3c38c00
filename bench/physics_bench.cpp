// Physics queries among many colliders: the physics world's grid against a scan of every
// collider. 5,000 colliders (mostly enemy-sized balls and capsules, some boxes) spread over a
// 200 x 200 area; ball queries of radius 5, as a tower's range search makes them. 200 of the
// boxes carry a child figure without a collider, which turns as a tower's does.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace {

constexpr int kColliders = 5000;
constexpr float kHalfArea = 100;  // the area is 200 x 200
constexpr float kRadius = 5;
constexpr std::size_t kFigures = 200;  // towers that search and turn every step

struct Field {
  gk::Context ctx;
  gk::Scene scene{ctx};
  gk::PhysicsWorld& world = scene.Service<gk::PhysicsWorld>();
  std::vector<gk::Collider*> colliders;  // in creation order
  std::vector<glm::vec3> centers;        // query points
  std::vector<gk::Transform*> figures;   // towers' turning figures (no collider of their own)
  std::mt19937 rng{301};

  Field() {
    std::uniform_real_distribution<float> pos(-kHalfArea, kHalfArea);
    for (int i = 0; i < kColliders; ++i) {
      gk::GameObject* o = scene.CreateObject("c");
      o->transform().SetPosition({pos(rng), 0, pos(rng)});
      if (i % 10 == 0) {
        o->AddComponent<gk::BoxCollider>()->size = {2, 2, 2};  // a tower
      } else if (i % 2 == 0) {
        o->AddComponent<gk::CapsuleCollider>();
      } else {
        o->AddComponent<gk::SphereCollider>();
      }
      colliders.push_back(o->GetComponent<gk::Collider>());
      if (i % 10 == 0 && figures.size() < kFigures) {
        figures.push_back(&scene.CreateObject("figure", &o->transform())->transform());
      }
    }
    for (int i = 0; i < 1024; ++i) centers.push_back({pos(rng), 0, pos(rng)});
    DrawSteps();
  }

  // Every collider takes a small step, as enemies do every physics step. The steps are drawn
  // before any timing: rounds of one step per collider, the second half of them the first
  // half's steps back, so the colliders wander in place and the timed loop only moves.
  static constexpr std::size_t kRounds = 16;
  std::vector<glm::vec3> steps;  // kRounds rounds of kColliders steps
  std::size_t round = 0;

  void DrawSteps() {
    std::uniform_real_distribution<float> step(-0.05f, 0.05f);
    steps.resize(kRounds * kColliders);
    const std::size_t half = kRounds / 2 * kColliders;
    for (std::size_t i = 0; i < half; ++i) {
      steps[i] = {step(rng), 0, step(rng)};
      steps[half + i] = -steps[i];
    }
  }
  void MoveAll() {
    const glm::vec3* d = &steps[round * kColliders];
    round = (round + 1) % kRounds;
    for (gk::Collider* c : colliders) {
      gk::Transform& t = c->transform();
      t.SetPosition(t.position() + *d++);
    }
  }

  void Brute(const glm::vec3& center, std::vector<gk::Collider*>& found) const {
    found.clear();
    for (gk::Collider* c : colliders) {
      if (c->OverlapsSphere(center, kRadius)) found.push_back(c);
    }
  }
};

Field& SharedField() {
  static Field field;
  return field;
}

void BM_OverlapSphere(benchmark::State& state) {
  Field& f = SharedField();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  std::size_t total = 0;
  for (auto _ : state) {
    total += f.world.OverlapSphere(f.centers[i++ % f.centers.size()], kRadius, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
}
BENCHMARK(BM_OverlapSphere);

void BM_OverlapBrute(benchmark::State& state) {
  Field& f = SharedField();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  std::size_t total = 0;
  for (auto _ : state) {
    f.Brute(f.centers[i++ % f.centers.size()], found);
    total += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(total) / state.iterations());
}
BENCHMARK(BM_OverlapBrute);

// The moves alone (drawn beforehand), to tell the grid's refresh from the cost of moving.
void BM_StepMovingOnly(benchmark::State& state) {
  Field& f = SharedField();
  for (auto _ : state) f.MoveAll();
}
BENCHMARK(BM_StepMovingOnly)->Unit(benchmark::kMicrosecond);

// One physics step of a crowded level: every collider moves, then 20 towers search.
void BM_StepMovingThenOverlap(benchmark::State& state) {
  Field& f = SharedField();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  for (auto _ : state) {
    f.MoveAll();
    for (int q = 0; q < 20; ++q) {
      f.world.OverlapSphere(f.centers[i++ % f.centers.size()], kRadius, found);
      benchmark::DoNotOptimize(found.data());
    }
  }
}
BENCHMARK(BM_StepMovingThenOverlap)->Unit(benchmark::kMicrosecond);

// The same in steps of the game's clock: each step is a new one, so its first query also
// looks at every collider's own fields (radius, size, ...), as in play.
void BM_ClockedStepMovingThenOverlap(benchmark::State& state) {
  Field& f = SharedField();
  gk::Time& time = f.ctx.time();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  for (auto _ : state) {
    time.BeginFrame(gk::Time::kFixedDeltaTime);
    time.BeginFixedStep();
    f.MoveAll();
    for (int q = 0; q < 20; ++q) {
      f.world.OverlapSphere(f.centers[i++ % f.centers.size()], kRadius, found);
      benchmark::DoNotOptimize(found.data());
    }
    time.EndFixedStep();
  }
}
BENCHMARK(BM_ClockedStepMovingThenOverlap)->Unit(benchmark::kMicrosecond);

// A clocked step where nothing moved: the check of every collider's fields alone.
void BM_ClockedStepStillThenOverlap(benchmark::State& state) {
  Field& f = SharedField();
  gk::Time& time = f.ctx.time();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  for (auto _ : state) {
    time.BeginFrame(gk::Time::kFixedDeltaTime);
    time.BeginFixedStep();
    for (int q = 0; q < 20; ++q) {
      f.world.OverlapSphere(f.centers[i++ % f.centers.size()], kRadius, found);
      benchmark::DoNotOptimize(found.data());
    }
    time.EndFixedStep();
  }
}
BENCHMARK(BM_ClockedStepStillThenOverlap)->Unit(benchmark::kMicrosecond);

void BM_StepMovingThenBrute(benchmark::State& state) {
  Field& f = SharedField();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  for (auto _ : state) {
    f.MoveAll();
    for (int q = 0; q < 20; ++q) {
      f.Brute(f.centers[i++ % f.centers.size()], found);
      benchmark::DoNotOptimize(found.data());
    }
  }
}
BENCHMARK(BM_StepMovingThenBrute)->Unit(benchmark::kMicrosecond);

// One physics step with towers at work: every collider moves, then each of 200 towers searches
// its range and turns its figure towards what it found, so one transform changes between one
// query and the next.
void BM_StepOneChangeBetweenQueries(benchmark::State& state) {
  Field& f = SharedField();
  std::vector<gk::Collider*> found;
  std::size_t i = 0;
  for (auto _ : state) {
    f.MoveAll();
    for (gk::Transform* figure : f.figures) {
      f.world.OverlapSphere(f.centers[i++ % f.centers.size()], kRadius, found);
      benchmark::DoNotOptimize(found.data());
      figure->Rotate({0, 1, 0}, 3.0f);
    }
  }
}
BENCHMARK(BM_StepOneChangeBetweenQueries)->Unit(benchmark::kMicrosecond);

// A pointer ray from a camera above the field down onto it.
void BM_Raycast(benchmark::State& state) {
  Field& f = SharedField();
  std::size_t i = 0;
  gk::RaycastHit hit;
  for (auto _ : state) {
    const glm::vec3 target = f.centers[i++ % f.centers.size()];
    const glm::vec3 eye = target + glm::vec3(-30, 40, -30);
    benchmark::DoNotOptimize(f.world.Raycast(gk::Ray{eye, target - eye}, hit));
  }
}
BENCHMARK(BM_Raycast);

void BM_RaycastBrute(benchmark::State& state) {
  Field& f = SharedField();
  std::size_t i = 0;
  for (auto _ : state) {
    const glm::vec3 target = f.centers[i++ % f.centers.size()];
    const glm::vec3 eye = target + glm::vec3(-30, 40, -30);
    const gk::Ray ray{eye, target - eye};
    float best = gk::PhysicsWorld::kInfinity;
    gk::Collider* nearest = nullptr;
    for (gk::Collider* c : f.colliders) {
      float t = 0;
      glm::vec3 n;
      if (c->Raycast(ray, best, t, n) && t < best) {
        best = t;
        nearest = c;
      }
    }
    benchmark::DoNotOptimize(nearest);
  }
}
BENCHMARK(BM_RaycastBrute);

}  // namespace

BENCHMARK_MAIN();
