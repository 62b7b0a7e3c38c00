// render_bench: the cost of a frame of the demo battlefield with 10 enemies against 2,000,
// drawn offscreen (SDL's offscreen driver, Mesa) in one run, at the default quality level
// ("High": shadows, 2x MSAA), at the one a software rasteriser starts at, and at the lowest
// ("Very Low"). Enemies share two materials, so the draw calls must stay the same; the time
// ratio shows what instancing leaves to pay per object (gathering transforms, uploading
// instances, shading vertices and pixels).
//
//   build-sdl/bench/render_bench        (exit code 1 when the draw calls differ)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"
#include "engine/render/frame_gatherer.h"
#include "support/demo_scene.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/gl.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/window.h"

namespace {

struct Measured {
  double secondsPerFrame = 0;
  int drawCalls = 0;
  int instances = 0;
  int coarseBatches = 0;
};
std::map<std::pair<int, int>, Measured> results;  // by (quality level, enemy count)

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

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) engine.Frame(1.0f / 60);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Measured& m = results[{level, enemies}];
  m.secondsPerFrame =
      state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
  m.drawCalls = renderer.stats().drawCalls;
  m.instances = renderer.stats().instances;
  m.coarseBatches = renderer.stats().coarseBatches;
  state.counters["draw_calls"] = m.drawCalls;
  state.counters["instances"] = m.instances;
  state.counters["coarse_batches"] = m.coarseBatches;
  engine.draw = nullptr;
}

}  // namespace

BENCHMARK(BM_DemoFrame)
    ->ArgNames({"enemies", "quality"})
    ->Args({10, gk::Quality::kDefaultLevel})
    ->Args({2000, gk::Quality::kDefaultLevel})
    ->Args({10, 1})
    ->Args({2000, 1})
    ->Args({10, 0})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bool same = true;
  for (int level : {gk::Quality::kDefaultLevel, 1, 0}) {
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
    std::printf("  frame time ratio 2000/10: %.2f; draw calls %s\n",
                b.secondsPerFrame / a.secondsPerFrame,
                a.drawCalls == b.drawCalls ? "the same" : "DIFFER");
    same = same && a.drawCalls == b.drawCalls;
  }
  if (!same) return 1;
  return 0;
}
