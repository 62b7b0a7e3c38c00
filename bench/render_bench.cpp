// render_bench: the cost of a frame of the demo battlefield with 10 enemies against 2,000,
// drawn offscreen (SDL's offscreen driver, Mesa) in one run, at every quality level. The
// enemies are the shipped figures of the goblin, the orc and the troll in turn (a dozen parts
// each, walking), so every kind and material is on the field in both cases and the batches
// must stay the same (a batch draws once for each mesh detail its instances take on screen,
// so its draw calls may grow by two at most); the time ratio shows what instancing leaves to
// pay per object
// (animating, gathering transforms, uploading instances, shading vertices and pixels). On a
// software rasteriser the process's CPU time per frame counts the drawing threads' work too,
// and is the steadier figure on a machine busy with other jobs.
//
// Each case runs three times; the ratios printed at the end are of the medians. With
// --benchmark_enable_random_interleaving=true the repetitions of all cases take turns, so a
// slow spell of the machine falls on every case alike.
//
//   build/bench/render_bench        (exit code 1 when the batches or draw calls grow)
//   GK_RENDER_BENCH_PNG=DIR build/bench/render_bench   also writes a frame of each case
//   $GK_ASSETS names another assets folder for the figures
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/core/scene.h"
#include "engine/data/template_library.h"
#include "engine/render/display.h"
#include "engine/render/frame_gatherer.h"
#include "engine/render/pose_samples.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/gl.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/window.h"
#include "game/register_components.h"
#include "shipped_assets.h"
#include "support/demo_scene.h"

namespace {

struct Measured {
  double secondsPerFrame = 0;
  double cpuSecondsPerFrame = 0;  // every thread of the process, the rasteriser's included
  int drawCalls = 0;
  int batches = 0;
  int instances = 0;
};
// Every repetition's figures, by (quality level, enemy count), as the library reports them:
// the function itself also runs for the library's trial runs, which these leave out.
std::map<std::pair<int, int>, std::vector<Measured>> results;

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      int enemies = 0;
      int level = 0;
      if (run.run_type != Run::RT_Iteration || run.error_occurred ||
          std::sscanf(run.run_name.args.c_str(), "enemies:%d/quality:%d", &enemies, &level) != 2) {
        continue;
      }
      auto counter = [&](const char* name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
      };
      Measured m;
      m.secondsPerFrame = run.GetAdjustedRealTime() * 1e-3;  // the benchmark's unit is ms
      m.cpuSecondsPerFrame = counter("process_cpu_ms") * 1e-3;
      m.drawCalls = static_cast<int>(counter("draw_calls"));
      m.batches = static_cast<int>(counter("batches"));
      m.instances = static_cast<int>(counter("instances"));
      results[{level, enemies}].push_back(m);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// The median of one figure over a case's repetitions.
template <class Figure>
double Median(const std::vector<Measured>& runs, Figure figure) {
  std::vector<double> values;
  for (const Measured& m : runs) values.push_back(figure(m));
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Walking copies of the shipped enemies' figures (the "Figure" child of each template: the
// parts and their walk, without the enemy's play), in rings on the grass around the keep,
// the kinds in turn. An empty string, or what failed to load.
std::string AddFigures(gk::Engine& engine, gk::Scene& scene, int count) {
  gk::RegisterAllComponents(engine.context());
  gk::TemplateLibrary& library =
      gk::TemplateLibrary::In(engine.context(), gk::bench::AssetsFolder() + "/templates");
  std::vector<gk::Prefab> figures;
  for (const char* kind : {"Goblin", "Orc", "Troll"}) {
    const gk::TemplateLibrary::Lookup found = library.Get(kind);
    if (!found.error.empty()) return found.error;
    gk::Transform* figure = found.prefab.root->transform().Find("Figure");
    if (!figure) return std::string(kind) + " has no Figure";
    figures.push_back(gk::Prefab{std::string(kind) + "Figure", &figure->gameObject()});
  }
  for (int i = 0; i < count; ++i) {
    const float ring = 2.0f + static_cast<float>(i % 7) * 0.9f;
    const float angle = static_cast<float>(i) * 2.39996f;  // golden angle: evenly spread
    const glm::vec3 at{std::cos(angle) * ring, 0, std::sin(angle) * ring};
    // Walking round the keep, a quarter turn from the way out.
    const glm::quat facing = glm::angleAxis(-angle, glm::vec3(0, 1, 0));
    // The walk moves the figure on its parent, as it does in play on the enemy's object.
    gk::GameObject* enemy = scene.CreateObject("Enemy");
    enemy->transform().SetPosition(at);
    enemy->transform().SetRotation(facing);
    enemy->transform().SetLocalScale(glm::vec3(0.35f));  // the demo field's scale
    scene.Instantiate(figures[static_cast<std::size_t>(i) % figures.size()], at, facing,
                      &enemy->transform());
  }
  return {};
}

// CPU time of the whole process: on a software rasteriser the drawing threads' work, which on
// a machine busy with other jobs the wall clock mixes with their waiting.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_DemoFrame(benchmark::State& state) {
  const int enemies = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  gk::sdl::WindowOptions options;
  options.size = {1280, 720};
  options.allowHeadless = true;
  options.vsync = false;
  gk::sdl::WindowOpen opened = gk::sdl::Window::Open(options);
  if (!opened.window) {
    state.SkipWithError(("no GL context: " + opened.error).c_str());
    return;
  }
  gk::sdl::RendererBuild built = gk::sdl::Renderer::Create();
  if (!built.renderer) {
    state.SkipWithError(built.error.c_str());
    return;
  }
  gk::sdl::Renderer& renderer = *built.renderer;
  gk::sdl::FrameTargets targets;
  const gk::sdl::RenderSettings settings =
      gk::sdl::SettingsFor(gk::Quality::Levels()[static_cast<std::size_t>(level)]);
  renderer.Apply(settings);

  gk::Engine engine(gk::test::DemoScene::Source(), {gk::test::DemoScene::kName});
  if (!engine.scenes().LoadNow(gk::test::DemoScene::kName).empty()) {
    state.SkipWithError("demo scene did not load");
    return;
  }
  if (const std::string failed = AddFigures(engine, *engine.activeScene(), enemies);
      !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  gk::FrameGatherer gatherer;
  double gatherSeconds = 0, drawSeconds = 0;  // over the timed frames
  bool timing = false;
  engine.draw = [&](gk::Scene& scene) {
    targets.Prepare(opened.window->drawableSize(), settings);
    const double start = ProcessCpuSeconds();
    const gk::RenderFrame& frame = gatherer.Gather(scene);
    const double gathered = ProcessCpuSeconds();
    targets.BindScene();
    renderer.Draw(frame, targets.sceneSize());
    targets.Present();
    glFinish();  // count the rasteriser's work in this frame, not the next
    if (timing) {
      gatherSeconds += gathered - start;
      drawSeconds += ProcessCpuSeconds() - gathered;
    }
  };
  for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);  // first frames build buffers
  if (const char* folder = std::getenv("GK_RENDER_BENCH_PNG")) {
    // The frame after the first ones, the same in every run (the clock steps by 1/60 s a
    // frame), to look at what each level of detail shows and to compare builds pixel by pixel.
    const std::string path = std::string(folder) + "/demo_" + std::to_string(enemies) + "_quality" +
                             std::to_string(level) + ".png";
    const std::string failed =
        gk::sdl::WritePng(path, gk::sdl::ReadBackBuffer(opened.window->drawableSize()));
    if (!failed.empty()) std::fprintf(stderr, "render_bench: %s\n", failed.c_str());
  }

  const gk::PoseSamples& poses = engine.activeScene()->Service<gk::PoseSamples>();
  const std::uint64_t madeBefore = poses.made(), sharedBefore = poses.shared();
  timing = true;
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) engine.Frame(1.0f / 60);
  const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
  timing = false;
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["process_cpu_ms"] = cpuSeconds / frames * 1e3;
  // Where the frame goes: the scene's own frame (walks, poses), gathering the drawables, and
  // drawing them (uploads, the rasteriser's work).
  state.counters["scene_ms"] = (cpuSeconds - gatherSeconds - drawSeconds) / frames * 1e3;
  state.counters["gather_ms"] = gatherSeconds / frames * 1e3;
  state.counters["draw_ms"] = drawSeconds / frames * 1e3;
  // Figures started together walk in step: one sampling of a walk serves all of a kind.
  state.counters["poses_sampled"] = static_cast<double>(poses.made() - madeBefore) / frames;
  state.counters["poses_shared"] = static_cast<double>(poses.shared() - sharedBefore) / frames;
  state.counters["draw_calls"] = renderer.stats().drawCalls;
  state.counters["batches"] = static_cast<double>(gatherer.frame().drawnBatchCount());
  state.counters["instances"] = renderer.stats().instances;
  state.counters["coarse_batches"] = renderer.stats().coarseBatches;
  state.counters["fine_batches"] = renderer.stats().fineBatches;
  state.counters["vertex_lit_instances"] = renderer.stats().vertexLitInstances;
  engine.draw = nullptr;
}

}  // namespace

// Every quality level, few and many enemies each.
void EveryLevel(benchmark::internal::Benchmark* b) {
  for (int level = 0; level < gk::Quality::kLevelCount; ++level) {
    b->Args({10, level});
    b->Args({2000, level});
  }
}

BENCHMARK(BM_DemoFrame)
    ->ArgNames({"enemies", "quality"})
    ->Apply(EveryLevel)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bool same = true;
  for (int level = 0; level < gk::Quality::kLevelCount; ++level) {
    auto few = results.find({level, 10});
    auto many = results.find({level, 2000});
    if (few == results.end() || many == results.end() || few->second.empty() ||
        many->second.empty()) {
      continue;
    }
    auto wall = [](const Measured& m) { return m.secondsPerFrame; };
    auto cpu = [](const Measured& m) { return m.cpuSecondsPerFrame; };
    const double aWall = Median(few->second, wall);
    const double bWall = Median(many->second, wall);
    const double aCpu = Median(few->second, cpu);
    const double bCpu = Median(many->second, cpu);
    if (aWall <= 0) continue;
    const Measured& a = few->second.back();
    const Measured& b = many->second.back();
    std::printf(
        "\nquality \"%s\": 10 enemies %.2f ms (%d batches, %d draw calls, %d instances), 2000 "
        "enemies %.2f ms (%d batches, %d draw calls, %d instances); medians of %zu and %zu runs\n",
        gk::Quality::Levels()[static_cast<std::size_t>(level)].name.c_str(), aWall * 1e3,
        a.batches, a.drawCalls, a.instances, bWall * 1e3, b.batches, b.drawCalls, b.instances,
        few->second.size(), many->second.size());
    const bool held = a.batches == b.batches && b.drawCalls <= a.drawCalls + 2 * a.batches;
    std::printf(
        "  frame time ratio 2000/10: %.2f (process CPU %.2f / %.2f ms: %.2f); batches and draw "
        "calls %s\n",
        bWall / aWall, bCpu * 1e3, aCpu * 1e3, bCpu / std::max(aCpu, 1e-9),
        held ? "held" : "GREW");
    same = same && held;
  }
  if (!same) return 1;
  return 0;
}
