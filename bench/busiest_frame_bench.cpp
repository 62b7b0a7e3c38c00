// busiest_frame_bench: the frame of a shipped level at the busiest moment of its waves, drawn
// offscreen at every quality level (SDL's offscreen driver: on a machine without a GPU, Mesa's
// software rasteriser). The level is played headless by the greedy bot with a fixed seed to the
// frame with the most enemies on the field; that frame is then drawn again and again, the levels
// taking turns round after round, so a slow spell of a busy machine falls on every level alike.
// A draw is what the game's window does for its scene: gather, draw, resolve and present, and
// wait for the rasteriser to finish (the interface, the same at every level, is left out).
//
//   build/bench/busiest_frame_bench [LEVEL [ROUNDS]]      (Level8, 15 rounds)
//   GK_BUSIEST_PNG=DIR ...   also writes the frame at each level as DIR/LEVEL_qN.png
//   $GK_ASSETS names another assets folder
//
// It prints, per quality level, the median wall and process CPU time of a draw (the CPU time
// counts the rasteriser's threads, the steadier figure under load) and this thread's own CPU
// time (the driver's vertex work and binning, which the rasteriser's threads wait for), the draw calls, instances,
// shadow casters and the anti-aliasing used, and the High/Low ratio of the medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/quality.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/display.h"
#include "engine/render/frame_gatherer.h"
#include "engine/sdl/frame_targets.h"
#include "engine/sdl/gl.h"
#include "engine/sdl/render_settings.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/screenshot.h"
#include "engine/sdl/window.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/enemies/enemy.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "shipped_assets.h"

namespace {

namespace fs = std::filesystem;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This thread's alone: what the driver does before the rasteriser's threads take over (vertex
// work, clipping, binning), and what they cannot overlap.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One headless play of `level` by the greedy bot, seed 1, stopped after `stopFrame` frames
// (or at its end). Returns the frame at which the most enemies were on the field and how many.
struct Play {
  std::unique_ptr<gk::Engine> engine;
  std::unique_ptr<gk::LevelRun> run;
  std::unique_ptr<gk::Bot> bot;
  std::ostringstream out, err;
  fs::path dataDir;
  int busiestFrame = 0;
  int busiest = 0;
  // The run and its store go first, then their temporary folder, on every way out.
  ~Play() {
    run.reset();
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty()) fs::remove_all(dataDir, ec);
  }
};

std::string Start(Play& p, const std::string& level, glm::ivec2 size) {
  const std::string assets = gk::bench::AssetsFolder();
  gk::SceneList list = gk::ReadSceneList(assets);
  if (!list.error.empty()) return list.error;
  p.engine = std::make_unique<gk::Engine>(gk::CheckedLevelSource(gk::MakeFileSceneSource(assets)),
                                          list.scenes);
  gk::Context& context = p.engine->context();
  context.random().Seed(1);
  gk::RegisterAllComponents(context);
  gk::Display& display = gk::Display::Of(context);
  display.width = size.x;
  display.height = size.y;
  gk::Input& input = context.Own<gk::Input>();
  char folder[] = "/tmp/busiest_frame_XXXXXX";
  if (!mkdtemp(folder)) return "no temporary data folder";
  p.dataDir = folder;
  context.Own<gk::PreferenceStore>(p.dataDir);
  p.engine->beforeUpdate.push_back([](gk::Scene& scene) { scene.Service<gk::UiSystem>().Frame(); });
  p.engine->endOfFrame.push_back([&input] { input.EndFrame(); });
  p.run = std::make_unique<gk::LevelRun>(*p.engine, p.out, p.err);
  if (std::string error = p.run->Load(level); !error.empty()) return error;
  std::string why;
  p.bot = gk::Bot::Make("greedy", why);
  if (!p.bot) return why;
  gk::Bot* bot = p.bot.get();
  gk::Engine* engine = p.engine.get();
  p.run->Begin({}, [bot, engine](int frame) -> std::optional<gk::ScriptAction> {
    gk::Scene* scene = engine->activeScene();
    return scene ? bot->Next(*scene, frame) : std::nullopt;
  });
  return {};
}

void PlayTo(Play& p, int stopFrame) {
  while (p.run->frame() < stopFrame && !p.run->ended()) {
    p.run->BeforeFrame();
    if (p.run->ended()) break;
    p.engine->Frame(gk::LevelRun::kFrameSeconds);
    p.run->AfterFrame();
    gk::Scene* scene = p.engine->activeScene();
    const int walking = scene ? static_cast<int>(scene->FindObjectsOfType<gk::Enemy>().size()) : 0;
    if (walking > p.busiest) {
      p.busiest = walking;
      p.busiestFrame = p.run->frame();
    }
  }
}

struct LevelDraw {
  std::string name;  // the quality level's, or what a row left out of High
  int level = 0;
  std::unique_ptr<gk::sdl::Renderer> renderer;
  std::unique_ptr<gk::sdl::FrameTargets> targets = std::make_unique<gk::sdl::FrameTargets>();
  gk::sdl::RenderSettings settings;
  std::vector<double> wall, cpu, thread;  // seconds per draw, one figure a round
};

}  // namespace

int main(int argc, char** argv) {
  const std::string levelName = argc > 1 ? argv[1] : "Level8";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  constexpr int kDrawsPerRound = 4;
  const glm::ivec2 size{1280, 720};

  gk::sdl::WindowOptions options;
  options.size = size;
  options.allowHeadless = true;
  options.vsync = false;
  gk::sdl::WindowOpen opened = gk::sdl::Window::Open(options);
  if (!opened.window) {
    std::fprintf(stderr, "busiest_frame_bench: no GL context: %s\n", opened.error.c_str());
    return 1;
  }

  // First a play to find the busiest frame, then a second, identical one stopped there.
  int busiestFrame = 0, busiest = 0;
  {
    Play scout;
    if (std::string error = Start(scout, levelName, size); !error.empty()) {
      std::fprintf(stderr, "busiest_frame_bench: %s\n", error.c_str());
      return 1;
    }
    PlayTo(scout, 60 * 60 * 30);
    busiestFrame = scout.busiestFrame;
    busiest = scout.busiest;
  }
  Play play;
  if (std::string error = Start(play, levelName, size); !error.empty()) {
    std::fprintf(stderr, "busiest_frame_bench: %s\n", error.c_str());
    return 1;
  }
  PlayTo(play, busiestFrame);
  gk::Scene* scene = play.engine->activeScene();
  const int walking = scene ? static_cast<int>(scene->FindObjectsOfType<gk::Enemy>().size()) : 0;
  std::printf("%s: busiest at frame %d (%.1f s), %d enemies on the field (replayed: %d)\n",
              levelName.c_str(), busiestFrame, busiestFrame / 60.0, busiest, walking);
  if (!scene || walking != busiest) {
    std::fprintf(stderr, "busiest_frame_bench: the replay did not reach the same moment\n");
    return 1;
  }

  // Every level but Ultra+ (which supersamples), and High twice more: without multisampling
  // and without shadows, to show what each costs.
  std::vector<LevelDraw> draws;
  auto add = [&](const std::string& name, int level, const gk::sdl::RenderSettings& settings) {
    LevelDraw d;
    d.name = name;
    d.level = level;
    gk::sdl::RendererBuild built = gk::sdl::Renderer::Create();
    if (!built.renderer) return built.error;
    d.renderer = std::move(built.renderer);
    d.settings = settings;
    d.renderer->Apply(d.settings);
    draws.push_back(std::move(d));
    return std::string();
  };
  const auto& levels = gk::Quality::Levels();
  for (int level = 0; level < gk::Quality::kLevelCount - 1; ++level) {
    const gk::QualityLevel& q = levels[static_cast<std::size_t>(level)];
    if (std::string error = add(q.name, level, gk::sdl::SettingsFor(q)); !error.empty()) {
      std::fprintf(stderr, "busiest_frame_bench: %s\n", error.c_str());
      return 1;
    }
  }
  gk::sdl::RenderSettings highNoSamples = gk::sdl::SettingsFor(levels[3]);
  highNoSamples.msaaSamples = 1;
  gk::sdl::RenderSettings highNoShadows = gk::sdl::SettingsFor(levels[3]);
  highNoShadows.shadowMapSize = 0;
  (void)add("High, 1 sample", -1, highNoSamples);
  (void)add("High, unshadowed", -1, highNoShadows);
  gk::sdl::RenderSettings highFewSegments = gk::sdl::SettingsFor(levels[3]);
  highFewSegments.meshSegments = levels[1].meshSegments;
  (void)add("High, 8 segments", -1, highFewSegments);
  std::printf("renderer: %s\n", draws.front().renderer->glRenderer().c_str());

  gk::FrameGatherer gatherer;
  auto draw = [&](LevelDraw& d) {
    (void)d.targets->Prepare(opened.window->drawableSize(), d.settings);
    const gk::RenderFrame& frame = gatherer.Gather(*scene);
    d.targets->BindScene();
    d.renderer->Draw(frame, d.targets->sceneSize());
    d.targets->Present();
    glFinish();
  };
  const char* pngFolder = std::getenv("GK_BUSIEST_PNG");
  for (LevelDraw& d : draws) {
    draw(d);  // builds the targets and buffers
    draw(d);
    if (pngFolder && d.level >= 0) {
      const std::string path =
          std::string(pngFolder) + "/" + levelName + "_q" + std::to_string(d.level) + ".png";
      if (std::string failed =
              gk::sdl::WritePng(path, gk::sdl::ReadBackBuffer(opened.window->drawableSize()));
          !failed.empty())
        std::fprintf(stderr, "busiest_frame_bench: %s\n", failed.c_str());
    }
  }
  for (int r = 0; r < rounds; ++r) {
    for (LevelDraw& d : draws) {
      const double cpu0 = ProcessCpuSeconds(), thread0 = ThreadCpuSeconds();
      const auto wall0 = std::chrono::steady_clock::now();
      for (int i = 0; i < kDrawsPerRound; ++i) draw(d);
      d.thread.push_back((ThreadCpuSeconds() - thread0) / kDrawsPerRound);
      d.wall.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count() /
          kDrawsPerRound);
      d.cpu.push_back((ProcessCpuSeconds() - cpu0) / kDrawsPerRound);
    }
  }
  double lowWall = 0, lowCpu = 0, highWall = 0, highCpu = 0;
  for (LevelDraw& d : draws) {
    const double wall = Median(d.wall) * 1e3, cpu = Median(d.cpu) * 1e3,
                 thread = Median(d.thread) * 1e3;
    const gk::sdl::RenderStats& s = d.renderer->stats();
    std::printf(
        "  %-17s wall %6.2f ms  cpu %6.2f ms  (this thread %5.2f)   %dx%d, %d samples, %s, shadow map up to %d, "
        "%d draw calls, %d instances, %d shadow casters, map %d, %d shadow taps (a texel %.2f "
        "px)\n",
        d.name.c_str(), wall, cpu, thread, d.targets->sceneSize().x, d.targets->sceneSize().y,
        d.targets->samples(), d.targets->edgeFilter() ? "edge filter" : "no edge filter",
        d.settings.shadowMapSize, s.drawCalls, s.instances, s.shadowCasters, s.shadowMapSize,
        s.shadowTaps, s.shadowTexelPixels);
    if (d.level == 1) lowWall = wall, lowCpu = cpu;
    if (d.level == 3) highWall = wall, highCpu = cpu;
  }
  std::printf("High / Low: wall %.2fx, cpu %.2fx (medians of %d rounds of %d draws)\n",
              highWall / std::max(lowWall, 1e-9), highCpu / std::max(lowCpu, 1e-9), rounds,
              kDrawsPerRound);
  return 0;
}
