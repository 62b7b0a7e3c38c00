// Engine core benchmarks: Instantiate of an enemy-sized template, and one whole frame of a
// scene with 10,000 objects whose Update does nothing (target: well under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/scene.h"

namespace gk {
namespace {

// A component of a few fields and references, like the parts of an enemy.
class Part : public Component {
  GK_COMPONENT(Part)
  float health = 100;
  float speed = 2;
  int coins = 5;
  glm::vec3 offset{0, 1, 0};
  Ref<GameObject> root;
  Ref<Part> next;
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, health);
    GK_FIELD(v, speed);
    GK_FIELD(v, coins);
    GK_FIELD(v, offset);
    GK_FIELD(v, root);
    GK_FIELD(v, next);
  }
};

class Idle : public Component {
  GK_COMPONENT(Idle)
  void Update() override {}
};

// Ten objects (a root, a panel with children, a figure), one Part each, linked to the root
// and to the next part.
std::unique_ptr<GameObject> EnemySizedTemplate() {
  auto root = std::make_unique<GameObject>("Enemy");
  std::vector<Part*> parts{root->AddComponent<Part>()};
  GameObject* parent = root.get();
  for (int i = 1; i < 10; ++i) {
    auto child = std::make_unique<GameObject>("part" + std::to_string(i));
    parts.push_back(child->AddComponent<Part>());
    GameObject* raw = child.get();
    parent->AdoptChild(std::move(child));
    if (i % 3 == 0) parent = raw;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i]->root = root.get();
    parts[i]->next = parts[(i + 1) % parts.size()];
  }
  return root;
}

void BM_InstantiateEnemySizedTemplate(benchmark::State& state) {
  Context ctx;
  Scene scene(ctx);
  auto original = EnemySizedTemplate();
  int made = 0;
  for (auto _ : state) {
    GameObject* copy = scene.Instantiate(*original, {1, 0, 2}, glm::quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(copy);
    if (++made == 1000) {
      state.PauseTiming();
      for (const auto& r : scene.roots()) scene.Destroy(r.get());
      scene.Sweep();
      made = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateEnemySizedTemplate);

void BM_FrameOf10000IdleObjects(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  SceneSource source = [objects](Context& ctx, const std::string& name, int index) {
    auto scene = std::make_unique<Scene>(ctx, name, index);
    for (int i = 0; i < objects; ++i) scene->CreateObject("idle")->AddComponent<Idle>();
    return SceneBuild{std::move(scene), {}};
  };
  Engine engine(source, {"Bench"});
  engine.scenes().LoadNow("Bench");
  engine.Frame(1.0f / 60);  // the Starts
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_FrameOf10000IdleObjects)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gk

BENCHMARK_MAIN();
