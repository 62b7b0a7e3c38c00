// ui_bench: the interface's layout in a shipped level as the window runs it, twice a frame
// (once before Update with the pointers, once to draw). Level3 is played headless by the paced
// bot for a while first, so the HUD counts coins and waves, towers stand and enemies walk with
// their panels; then every measured frame runs the game's frame untimed and times the two
// layouts that follow it, the first seeing what the frame changed, the second nothing. With
// still:1 no frame runs between layouts: the cost of a layout with nothing to do.
//
//   build/bench/ui_bench        ($GK_ASSETS names another assets folder)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "shipped_assets.h"

namespace {

using gk::bench::AssetsFolder;

constexpr glm::vec2 kScreen{1280, 720};

void BM_LevelUiLayout(benchmark::State& state) {
  const int seconds = static_cast<int>(state.range(0));
  const std::string assets = AssetsFolder();
  const gk::SceneList list = gk::ReadSceneList(assets);
  if (!list.error.empty()) {
    state.SkipWithError(list.error.c_str());
    return;
  }
  gk::Engine engine(gk::CheckedLevelSource(gk::MakeFileSceneSource(assets)), list.scenes);
  gk::Context& context = engine.context();
  context.random().Seed(1);
  gk::RegisterAllComponents(context);
  gk::Input& input = context.Own<gk::Input>();
  input.SetScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
  context.Own<gk::PreferenceStore>();
  engine.beforeUpdate.push_back([](gk::Scene& scene) { scene.Service<gk::UiSystem>().Frame(); });
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });

  std::ostringstream events, errors;
  gk::LevelRun run(engine, events, errors);
  if (const std::string failed = run.Load("Level3"); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  std::string why;
  std::unique_ptr<gk::Bot> bot = gk::Bot::Make("paced", why);
  run.Begin(gk::LevelScript{}, [&](int frame) -> std::optional<gk::ScriptAction> {
    gk::Scene* scene = engine.activeScene();
    return scene ? bot->Next(*scene, frame) : std::nullopt;
  });
  auto frame = [&] {
    run.BeforeFrame();
    engine.Frame(gk::LevelRun::kFrameSeconds);
    run.AfterFrame();
  };
  for (int i = 0; i < seconds * 60 && !run.ended(); ++i) frame();

  const bool still = state.range(1) != 0;
  for (auto _ : state) {
    if (still) {  // the same picture again: nothing moved since the last layout
      engine.activeScene()->Service<gk::UiSystem>().Layout(kScreen);
      const auto start = std::chrono::steady_clock::now();
      engine.activeScene()->Service<gk::UiSystem>().Layout(kScreen);
      state.SetIterationTime(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      continue;
    }
    if (run.ended()) {
      state.SkipWithError("the level ended during the measurement");
      return;
    }
    frame();
    gk::UiSystem& ui = engine.activeScene()->Service<gk::UiSystem>();
    const auto start = std::chrono::steady_clock::now();
    ui.Layout(kScreen);
    ui.Layout(kScreen);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(ui.drawList().data());
  }
  const gk::UiSystem& ui = engine.activeScene()->Service<gk::UiSystem>();
  state.counters["draw_items"] = static_cast<double>(ui.drawList().size());
}

}  // namespace

BENCHMARK(BM_LevelUiLayout)
    ->ArgNames({"seconds", "still"})
    ->Args({1, 0})
    ->Args({60, 0})
    ->Args({60, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);

BENCHMARK_MAIN();
