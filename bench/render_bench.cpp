// render_bench: the cost of a frame of the demo battlefield with 10 enemies against 2,000,
// drawn offscreen (SDL's offscreen driver, Mesa) in one run, at every quality level. Enemies
// share two materials, so the draw calls must stay the same; the time ratio shows what
// instancing leaves to pay per object (gathering transforms, uploading instances, shading
// vertices and pixels). On a software rasteriser the process's CPU time per frame counts the
// drawing threads' work too, and is the steadier figure on a machine busy with other jobs.
//
//   build/bench/render_bench        (exit code 1 when the draw calls differ)
//   GK_RENDER_BENCH_PNG=DIR build/bench/render_bench   also writes a frame of each case
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/render/frame_gatherer.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/gl.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/window.h"
#include "support/demo_scene.h"

namespace {

struct Measured {
  double secondsPerFrame = 0;
  double cpuSecondsPerFrame = 0;  // every thread of the process, the rasteriser's included
  int drawCalls = 0;
  int instances = 0;
  int coarseBatches = 0;
  int fineBatches = 0;
};
std::map<std::pair<int, int>, Measured> results;  // by (quality level, enemy count)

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
  gk::test::DemoScene::AddEnemies(*engine.activeScene(), enemies);
  gk::FrameGatherer gatherer;
  engine.draw = [&](gk::Scene& scene) {
    targets.Prepare(opened.window->drawableSize(), settings);
    const gk::RenderFrame& frame = gatherer.Gather(scene);
    targets.BindScene();
    renderer.Draw(frame, targets.sceneSize());
    targets.Present();
    glFinish();  // count the rasteriser's work in this frame, not the next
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

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  for (auto _ : state) engine.Frame(1.0f / 60);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuSeconds = ProcessCpuSeconds() - cpuStart;

  Measured& m = results[{level, enemies}];
  m.secondsPerFrame =
      state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
  m.cpuSecondsPerFrame =
      state.iterations() > 0 ? cpuSeconds / static_cast<double>(state.iterations()) : 0;
  m.drawCalls = renderer.stats().drawCalls;
  m.instances = renderer.stats().instances;
  m.coarseBatches = renderer.stats().coarseBatches;
  m.fineBatches = renderer.stats().fineBatches;
  state.counters["process_cpu_ms"] = m.cpuSecondsPerFrame * 1e3;
  state.counters["draw_calls"] = m.drawCalls;
  state.counters["instances"] = m.instances;
  state.counters["coarse_batches"] = m.coarseBatches;
  state.counters["fine_batches"] = m.fineBatches;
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
    ->MinTime(1.0);

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bool same = true;
  for (int level = 0; level < gk::Quality::kLevelCount; ++level) {
    auto few = results.find({level, 10});
    auto many = results.find({level, 2000});
    if (few == results.end() || many == results.end() || few->second.secondsPerFrame <= 0) continue;
    const Measured& a = few->second;
    const Measured& b = many->second;
    std::printf(
        "\nquality \"%s\": 10 enemies %.2f ms (%d draw calls, %d instances), 2000 enemies %.2f ms "
        "(%d draw calls, %d instances)\n",
        gk::Quality::Levels()[static_cast<std::size_t>(level)].name.c_str(),
        a.secondsPerFrame * 1e3, a.drawCalls, a.instances, b.secondsPerFrame * 1e3, b.drawCalls,
        b.instances);
    std::printf(
        "  frame time ratio 2000/10: %.2f (process CPU %.2f / %.2f ms: %.2f); draw calls %s\n",
        b.secondsPerFrame / a.secondsPerFrame, b.cpuSecondsPerFrame * 1e3,
        a.cpuSecondsPerFrame * 1e3, b.cpuSecondsPerFrame / std::max(a.cpuSecondsPerFrame, 1e-9),
        a.drawCalls == b.drawCalls ? "the same" : "DIFFER");
    same = same && a.drawCalls == b.drawCalls;
  }
  if (!same) return 1;
  return 0;
}
