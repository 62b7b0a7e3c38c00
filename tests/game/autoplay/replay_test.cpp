// A recorded window game replays to the same event lines: the window front end runs Level1 on
// the offscreen driver with pointer events pushed as SDL events (Play, a tower dragged from its
// button onto the field, a pause and a resume, the tower clicked and removed), a recorder
// writes the script, and the headless runner plays that script with the seed and level of its
// first line and prints the same lines. Also the script header and the whole-frame pacing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "engine/app/frame_pacing.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/sdl/frontend.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/replay_keeper.h"
#include "game/autoplay/replay_recorder.h"
#include "game/campaign/levels_controller.h"
#include "game/campaign/play_choice.h"
#include "game/campaign/progress_keys.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/level_check.h"
#include "game/level/replay_saver.h"
#include "game/level/save_replay_button.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "support/sdl_events.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr int kFrames = 1500;  // 25 s of play in the window

std::vector<std::string> Lines(const std::string& text, int beforeFrame) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    const auto at = l.find("\"frame\":");
    if (at == std::string::npos) continue;  // the summary: its end time is the run's own
    if (std::atoi(l.c_str() + at + 8) < beforeFrame) out.push_back(l);
  }
  return out;
}

// The window's view of the screen: y counted down from the top.
glm::ivec2 ToWindow(glm::vec2 screen, int height) {
  return {static_cast<int>(screen.x), height - static_cast<int>(screen.y)};
}

// The centre of a widget on the window, or nothing while it is not on the screen.
std::optional<glm::ivec2> WindowSpotOf(const Component* widget) {
  if (!widget || !widget->gameObject()->activeInHierarchy()) return std::nullopt;
  const auto* rect = widget->GetComponent<RectTransform>();
  const Input* input = widget->scene().context().Find<Input>();
  if (!rect || !input || rect->screenRect().size.x <= 0) return std::nullopt;
  return ToWindow(rect->screenRect().center(), input->screenHeight());
}

const HudButton* HudButtonOf(Scene& scene, const std::string& action) {
  for (const HudButton* b : scene.FindObjectsOfType<HudButton>()) {
    if (b->action == action && b->isActiveAndEnabled()) return b;
  }
  return nullptr;
}

// The headless replay of a recording: its event lines before `beforeFrame`.
std::vector<std::string> ReplayHeadless(const std::string& script, int beforeFrame,
                                        std::string& errors) {
  const LevelScript parsed = LevelScript::Parse(script, "recording");
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.seed);
  const SceneList list = ReadSceneList(kAssets);
  std::ostringstream lines, err;
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    c.random().Seed(parsed.seed.value_or(0));
    RegisterAllComponents(c);
    Input& input = c.Own<Input>();
    c.Own<PreferenceStore>();
    engine.beforeUpdate.push_back([](Scene& scene) { scene.Service<UiSystem>().Frame(); });
    engine.endOfFrame.push_back([&input] { input.EndFrame(); });
    LevelRun run(engine, lines, err);
    EXPECT_EQ(run.Load(parsed.level), "");
    (void)run.Run(parsed, beforeFrame / 60.0 + 1);
  }
  errors = err.str();
  return Lines(lines.str(), beforeFrame);
}

// A window run on the offscreen driver that stops after `frames` shown frames, silent.
sdl::FrontendOptions WindowRun(const std::string& name, int frames) {
  sdl::FrontendOptions options;
  options.screenshotPath = ::testing::TempDir() + "/" + name + ".png";
  options.frames = frames;
  options.windowSize = {640, 360};
  options.audio = false;
  return options;
}

// The mouse, through SDL's event queue.
struct Pointer {
  void Move(glm::ivec2 at) { test::PushMouseMove(at); }
  void Button(bool down, glm::ivec2 at) { test::PushMouseButton(down, at); }
};

TEST(Replay, ARecordedWindowGameReplaysHeadlessToTheSameEventLines) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  std::ostringstream windowLines, recorded, errors;
  int framesRun = 0;
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    c.random().Seed(7);
    RegisterAllComponents(c);
    c.Own<Input>();
    c.Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);  // as the game's program
    c.Own<Quality>(0);
    c.Own<PreferenceStore>();
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    LevelRun run(engine, windowLines, errors);
    run.Attach("Level1");
    run.SetWatchOnly(true);
    ReplayRecorder recorder(engine, run, recorded);
    recorder.Begin(7, "Level1", TowerUpgrades());
    run.Begin({}, {});
    run.BeforeFrame();
    engine.endOfFrame.push_back([&] {
      recorder.AfterFrame();
      run.AfterFrame();
      run.BeforeFrame();
    });

    sdl::FrontendOptions options;
    options.screenshotPath = ::testing::TempDir() + "/replay_window.png";
    options.frames = kFrames;
    options.windowSize = {480, 270};
    options.audio = false;
    options.afterInput = [&] { recorder.AfterInput(); };
    Pointer pointer;
    auto screenOf = [&](const char* what, const std::string& name) -> glm::ivec2 {
      Scene& scene = *engine.activeScene();
      const int h = scene.context().Find<Input>()->screenHeight();
      if (std::string(what) == "hud") {
        for (HudButton* b : scene.FindObjectsOfType<HudButton>()) {
          if (b->action == name && b->isActiveAndEnabled())
            return ToWindow(b->GetComponent<RectTransform>()->screenRect().center(), h);
        }
      } else {
        for (TowerButton* b : scene.FindObjectsOfType<TowerButton>()) {
          if (b->kind == name)
            return ToWindow(b->GetComponent<RectTransform>()->screenRect().center(), h);
        }
      }
      ADD_FAILURE() << "no " << what << " " << name << " on the screen";
      return {0, 0};
    };
    auto cellOf = [&](float x, float z) -> glm::ivec2 {
      Scene& scene = *engine.activeScene();
      const int h = scene.context().Find<Input>()->screenHeight();
      const glm::vec3 p = Camera::main(scene)->WorldToScreenPoint({x, 0, z});
      return ToWindow(glm::vec2(p), h);
    };
    glm::ivec2 at{0};
    auto press = [&](glm::ivec2 where) {
      at = where;
      pointer.Move(at);
      pointer.Button(true, at);
    };
    auto release = [&] { pointer.Button(false, at); };
    // Shown frame -> what the mouse does before its events are read.
    const std::map<int, std::function<void()>> plan{
        {5, [&] { press(screenOf("hud", "Play")); }},
        {6, release},
        {60, [&] { press(screenOf("tower", "archer")); }},
        {62, [&] { pointer.Move(cellOf(4.5f, 4.5f)); }},
        {64, [&] { pointer.Move(cellOf(4.5f, 4.5f)); }},
        {66, [&] { at = cellOf(4.5f, 4.5f), pointer.Move(at); }},
        {70, release},
        {100, [&] { press(screenOf("hud", "NextWave")); }},
        {101, release},
        {300, [&] { press(screenOf("hud", "Pause")); }},
        {301, release},
        {400, [&] { press(screenOf("hud", "Resume")); }},
        {401, release},
        {900, [&] { press(cellOf(4.5f, 4.5f)); }},
        {901, release},
        {910, [&] { press(screenOf("hud", "Remove")); }},
        {911, release},
    };
    options.beforeEvents = [&](int shown) {
      if (auto it = plan.find(shown); it != plan.end()) it->second();
    };
    const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
    if (result.noDisplay) GTEST_SKIP() << result.error;
    ASSERT_EQ(result.exitCode, 0) << result.error;
    framesRun = run.frame();
  }
  const std::string script = recorded.str();
  SCOPED_TRACE(script);
  EXPECT_EQ(script.rfind("# seed 7 level Level1\n", 0), 0u);
  for (const char* word :
       {" play", " place archer 4 4", " next", " pause", " resume", " remove 4 4"})
    EXPECT_NE(script.find(word), std::string::npos) << word;

  // The replay: seed and level from the script's first line.
  std::string replayErrors;
  const std::vector<std::string> window = Lines(windowLines.str(), framesRun - 2);
  EXPECT_EQ(window, ReplayHeadless(script, framesRun - 2, replayErrors));
  EXPECT_EQ(replayErrors, "") << "every recorded action was carried out";
  EXPECT_GE(window.size(), 8u) << windowLines.str();
}

// A level entered from the campaign map is recorded from its load, with the next-wave button's
// press and the shop's upgrades it was played with (the replay's own store has none); a Retry
// ends that recording with its line and starts the next play's own recording (--record's
// second file).
TEST(Replay, ALevelEnteredFromTheMenuIsRecordedFromItsLoadAndRetryStartsTheNextRecording) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("gk_replay_menu_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string recordPath = (folder / "play.txt").string();
  std::ostringstream windowLines;
  int retryFrame = 0;        // the first play's frame of the Retry press
  int secondPlayFrames = 0;  // frames of the second play seen
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    engine.scenes().SetStagedSource(MakeStagedFileSceneSource(kAssets));
    Context& c = engine.context();
    RegisterAllComponents(c);
    c.Own<Input>();
    c.Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
    c.Own<Quality>(0);
    // Every archer upgrade bought: the replay must play with them, whatever its store holds.
    c.Own<PreferenceStore>().SetString(
        "archerUpgrades",
        R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":true,"towerType":0})");
    ReplayKeeper::Options recording;
    recording.seed = 7;
    recording.events = &windowLines;
    recording.recordPath = recordPath;
    ReplayKeeper keeper(engine, recording);
    ASSERT_EQ(keeper.OpenRecordFile(), "");
    ASSERT_EQ(engine.scenes().LoadNow("MainMenu"), "");

    sdl::FrontendOptions options = WindowRun("replay_menu", 4000);
    options.afterInput = [&] { keeper.AfterInput(); };
    Pointer pointer;
    // The steps of the play, each taken once its widget is on the screen.
    std::optional<glm::ivec2> release;  // a button held down, let go at the next shown frame
    int step = 0, waitUntil = 0;
    auto click = [&](glm::ivec2 at) {
      pointer.Move(at);
      pointer.Button(true, at);
      release = at;
    };
    auto cellOf = [&](float x, float z) {
      Scene& scene = *engine.activeScene();
      const glm::vec3 p = Camera::main(scene)->WorldToScreenPoint({x, 0, z});
      return ToWindow(glm::vec2(p), c.Find<Input>()->screenHeight());
    };
    options.beforeEvents = [&](int shown) {
      if (release) {
        pointer.Button(false, *release);
        release.reset();
        return;
      }
      Scene* scene = engine.activeScene();
      if (!scene || shown < waitUntil) return;
      const bool inLevel = scene->name() == "Level1" && keeper.plays() >= 1;
      std::optional<glm::ivec2> at;
      switch (step) {
        case 0:  // the campaign map: Level1's marker, then Play
        case 1:
          if (const auto* menu = scene->FindObjectOfType<LevelsController>()) {
            at = WindowSpotOf(step == 0 ? menu->levels().front().levelButton.get()
                                        : menu->playBtn.get());
          }
          break;
        case 2:  // the level's start card: Play
          if (inLevel) at = WindowSpotOf(HudButtonOf(*scene, "Play"));
          break;
        case 3:  // an archer from its button ...
          for (const TowerButton* b : scene->FindObjectsOfType<TowerButton>()) {
            if (b->kind == "archer") at = WindowSpotOf(b);
          }
          if (at) {
            pointer.Move(*at);
            pointer.Button(true, *at);
            at.reset();
            ++step;
          }
          return;
        case 4:
        case 5:
        case 6:  // ... dragged onto the field and dropped there
          pointer.Move(cellOf(4.5f, 4.5f));
          if (step == 6) pointer.Button(false, cellOf(4.5f, 4.5f));
          ++step;
          waitUntil = shown + 2;
          return;
        case 7:  // the first wave called before the build period is over
          at = WindowSpotOf(HudButtonOf(*scene, "NextWave"));
          break;
        case 8:
          at = WindowSpotOf(HudButtonOf(*scene, "Pause"));
          break;
        case 9:
          at = WindowSpotOf(HudButtonOf(*scene, "Retry"));
          if (at) retryFrame = static_cast<int>(c.time().frameCount());
          break;
        case 10:  // the second play
          if (keeper.plays() == 2 && ++secondPlayFrames >= 60) engine.Quit();
          return;
        default:
          return;
      }
      if (!at) return;
      click(*at);
      ++step;
      waitUntil = shown + (step == 8 ? 900 : 30);  // the archer at work before the pause
    };
    const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
    if (result.noDisplay) GTEST_SKIP() << result.error;
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_EQ(step, 10) << "the play got stuck at step " << step;
    EXPECT_EQ(keeper.plays(), 2);
    EXPECT_EQ(keeper.level(), "Level1");
  }
  std::ifstream firstFile(recordPath), secondFile(folder / "play-2.txt");
  const std::string first((std::istreambuf_iterator<char>(firstFile)), {});
  const std::string second((std::istreambuf_iterator<char>(secondFile)), {});
  SCOPED_TRACE(first);
  EXPECT_EQ(first.rfind("# seed 7 level Level1\n"
                        "# upgrades archer 11111 wizard 00000 mortar 00000 sorcerer 00000\n",
                        0),
            0u);
  for (const char* word : {" play\n", " place archer 4 4\n", " next\n", " pause\n", " retry\n"})
    EXPECT_NE(first.find(word), std::string::npos) << word;
  EXPECT_EQ(first.substr(first.size() - 6), "retry\n") << "a Retry ends the recording";
  EXPECT_EQ(second.rfind("# seed ", 0), 0u);
  EXPECT_EQ(second.find("# seed 7 "), std::string::npos) << "each play has a seed of its own";
  EXPECT_NE(second.find(" level Level1\n"), std::string::npos);

  // Both plays' lines, each ending with its summary; the first play's frames count from its
  // load on the campaign map, and its replay prints the same lines.
  const std::string all = windowLines.str();
  const std::size_t firstEnd = all.find("{\"event\":\"summary\"");
  ASSERT_NE(firstEnd, std::string::npos);
  const std::vector<std::string> window = Lines(all.substr(0, firstEnd), retryFrame);
  ASSERT_GE(window.size(), 5u) << all;
  EXPECT_NE(all.find("\"event\":\"death\""), std::string::npos) << "the archer hit something";
  std::string errors;
  EXPECT_EQ(window, ReplayHeadless(first, retryFrame, errors));
  EXPECT_EQ(errors, "") << "every recorded action was carried out";
  std::filesystem::remove_all(folder);
}

// The keys record what the buttons record, at the frame a script acts the same: Space plays
// and calls the next wave, 1 picks an archer that a click drops, Esc gives a picked tower up
// (nothing is written for it), pauses and resumes, U upgrades, Delete sells, = speeds up.
TEST(Replay, KeysAreRecordedAsTheirButtonsAndReplayToTheSameEventLines) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  std::ostringstream windowLines;
  std::string script;
  int framesRun = 0;
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    RegisterAllComponents(c);
    c.Own<Input>();
    c.Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
    c.Own<Quality>(0);
    c.Own<PreferenceStore>();
    ReplayKeeper::Options recording;
    recording.seed = 5;
    recording.events = &windowLines;
    ReplayKeeper keeper(engine, recording);
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    sdl::FrontendOptions options = WindowRun("replay_keys", 900);
    options.afterInput = [&] { keeper.AfterInput(); };
    options.framesPerShownFrame = [] {
      return GameManager::current ? GameManager::current->speed() : 1;
    };
    Pointer pointer;
    auto cellOf = [&](float x, float z) {
      Scene& scene = *engine.activeScene();
      const glm::vec3 p = Camera::main(scene)->WorldToScreenPoint({x, 0, z});
      return ToWindow(glm::vec2(p), c.Find<Input>()->screenHeight());
    };
    // Shown frame -> what the keyboard and mouse do before its events are read.
    const std::map<int, std::function<void()>> plan{
        {5, [] { test::PushKey(SDLK_SPACE, true); }},
        {6, [] { test::PushKey(SDLK_SPACE, false); }},
        {30, [] { test::PushKey(SDLK_1, true); }},
        {31, [] { test::PushKey(SDLK_1, false); }},
        {32, [&] { pointer.Move(cellOf(4.5f, 4.5f) + glm::ivec2(30, 0)); }},
        {34, [&] { pointer.Move(cellOf(4.5f, 4.5f)); }},
        {40, [&] { pointer.Button(true, cellOf(4.5f, 4.5f)); }},
        {41, [&] { pointer.Button(false, cellOf(4.5f, 4.5f)); }},
        {44, [] { test::PushKey(SDLK_1, true); }},
        {45, [] { test::PushKey(SDLK_1, false); }},
        {46, [&] { pointer.Move(cellOf(6.5f, 2.5f)); }},
        {48, [&] { pointer.Button(true, cellOf(6.5f, 2.5f)); }},
        {49, [&] { pointer.Button(false, cellOf(6.5f, 2.5f)); }},
        {52, [] { test::PushKey(SDLK_LCTRL, true); }},
        {53, [] { test::PushKey(SDLK_z, true); }},
        {54, [] { test::PushKey(SDLK_z, false); }},
        {55, [] { test::PushKey(SDLK_LCTRL, false); }},
        {60, [] { test::PushKey(SDLK_1, true); }},
        {61, [] { test::PushKey(SDLK_1, false); }},
        {62, [&] { pointer.Move(cellOf(8.5f, 8.5f)); }},
        {66, [] { test::PushKey(SDLK_ESCAPE, true); }},
        {67, [] { test::PushKey(SDLK_ESCAPE, false); }},
        {90, [] { test::PushKey(SDLK_SPACE, true); }},
        {91, [] { test::PushKey(SDLK_SPACE, false); }},
        {200, [] { test::PushKey(SDLK_ESCAPE, true); }},
        {201, [] { test::PushKey(SDLK_ESCAPE, false); }},
        {260, [] { test::PushKey(SDLK_ESCAPE, true); }},
        {261, [] { test::PushKey(SDLK_ESCAPE, false); }},
        {400,
         [&] {
           pointer.Move(cellOf(4.5f, 4.5f));
           pointer.Button(true, cellOf(4.5f, 4.5f));
         }},
        {401, [&] { pointer.Button(false, cellOf(4.5f, 4.5f)); }},
        {410, [] { test::PushKey(SDLK_u, true); }},
        {411, [] { test::PushKey(SDLK_u, false); }},
        {420, [&] { pointer.Button(true, cellOf(4.5f, 4.5f)); }},
        {421, [&] { pointer.Button(false, cellOf(4.5f, 4.5f)); }},
        {424, [] { test::PushKey(SDLK_u, true); }},
        {425, [] { test::PushKey(SDLK_u, false); }},
        {430, [&] { pointer.Button(true, cellOf(4.5f, 4.5f)); }},
        {431, [&] { pointer.Button(false, cellOf(4.5f, 4.5f)); }},
        {434,
         [&] {
           const auto at = WindowSpotOf(HudButtonOf(*engine.activeScene(), "BranchA"));
           ASSERT_TRUE(at) << "the fork's first branch on the edit panel";
           pointer.Move(*at);
           pointer.Button(true, *at);
         }},
        {435,
         [&] {
           if (const auto at = WindowSpotOf(HudButtonOf(*engine.activeScene(), "BranchA")))
             pointer.Button(false, *at);
         }},
        {450, [&] { pointer.Button(true, cellOf(4.5f, 4.5f)); }},
        {451, [&] { pointer.Button(false, cellOf(4.5f, 4.5f)); }},
        {452, [] { test::PushKey(SDLK_t, true); }},
        {453, [] { test::PushKey(SDLK_t, false); }},
        {455, [] { test::PushKey(SDLK_t, true); }},
        {456, [] { test::PushKey(SDLK_t, false); }},
        {460, [] { test::PushKey(SDLK_DELETE, true); }},
        {461, [] { test::PushKey(SDLK_DELETE, false); }},
        {600, [] { test::PushKey(SDLK_EQUALS, true); }},
        {601, [] { test::PushKey(SDLK_EQUALS, false); }},
    };
    options.beforeEvents = [&](int shown) {
      if (auto it = plan.find(shown); it != plan.end()) it->second();
    };
    const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
    if (result.noDisplay) GTEST_SKIP() << result.error;
    ASSERT_EQ(result.exitCode, 0) << result.error;
    framesRun = static_cast<int>(c.time().frameCount());
    script = keeper.recording();
  }
  SCOPED_TRACE(script);
  for (const char* word : {" play\n", " place archer 4 4\n", " place archer 6 2\n", " undo\n",
                           " next\n", " pause\n", " resume\n",
                           " upgrade 4 4\n", " upgrade 4 4 A\n", " target 4 4 first\n", " target 4 4 strongest\n",
                           " remove 4 4\n", " speed 2\n"})
    EXPECT_NE(script.find(word), std::string::npos) << word;
  EXPECT_EQ(script.find(" place archer 8 8"), std::string::npos) << "the given-up drag";
  EXPECT_NE(windowLines.str().find(R"("event":"undo","x":6,"y":2,)"), std::string::npos);
  // A key acts in the frame's Update and its replay at the next frame's start, so a line of
  // its own and a line of that frame's routines (a spawn) may swap places: the same lines of
  // each frame, in any order.
  auto sortedInFrames = [](std::vector<std::string> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      const auto frameOf = [](const std::string& l) {
        return std::atoi(l.c_str() + l.find("\"frame\":") + 8);
      };
      return frameOf(a) != frameOf(b) ? frameOf(a) < frameOf(b) : a < b;
    });
    return lines;
  };
  std::string errors;
  EXPECT_EQ(sortedInFrames(Lines(windowLines.str(), framesRun - 2)),
            sortedInFrames(ReplayHeadless(script, framesRun - 2, errors)));
  EXPECT_EQ(errors, "") << "every recorded action was carried out";
}

// Save replay on the defeat panel writes the play's recording to the data folder's replays/,
// named by level and local time (a name taken gets -2), says where in its pop-up, and the file
// replays headless to the play's event lines. The play runs headless here, its clicks pressed
// at frame starts where the window's pointer pass presses them.
TEST(Replay, SaveReplayWritesARecordingThatReplaysToTheSameEventLines) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("gk_replay_save_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "replays");
  std::tm when{};
  when.tm_year = 2026 - 1900, when.tm_mon = 11, when.tm_mday = 25;
  when.tm_hour = 15, when.tm_min = 30, when.tm_sec = 12;
  const std::filesystem::path taken = folder / "replays" / "Level1-20261225-153012.txt";
  std::ofstream(taken) << "an earlier replay\n";

  std::ostringstream playLines;
  ReplaySave first;
  std::string notice, again;
  int endFrame = 0;
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    RegisterAllComponents(c);
    Input& input = c.Own<Input>();
    c.Own<PreferenceStore>();
    ReplayKeeper::Options recording;
    recording.seed = 11;
    recording.events = &playLines;
    ReplayKeeper keeper(engine, recording);
    c.Own<ReplaySaver>().save = [&] { return keeper.Save(folder).message; };
    // The window's order: the pointer pass presses, then the keeper looks.
    const std::map<std::int64_t, std::string> presses{
        {3, "Play"}, {40, "NextWave"}, {200, "Pause"}, {230, "Resume"}};
    engine.frameStart.push_back([&](Scene& scene) {
      const auto it = presses.find(c.time().frameCount());
      if (it != presses.end()) {
        const HudButton* hud = HudButtonOf(scene, it->second);
        ASSERT_TRUE(hud) << it->second;
        hud->GetComponent<Button>()->Press();
      }
      keeper.AfterInput();
    });
    engine.endOfFrame.push_back([&input] { input.EndFrame(); });
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return GameManager::current && GameManager::current->IsOver(); }, 20000));
    endFrame = static_cast<int>(c.time().frameCount());
    driver.RunFrames(2);

    first = keeper.SaveTo(folder, when);
    SaveReplayButton* button = engine.activeScene()->FindObjectOfType<SaveReplayButton>();
    for (SaveReplayButton* b : engine.activeScene()->FindObjectsOfType<SaveReplayButton>()) {
      if (b->isActiveAndEnabled()) button = b;
    }
    ASSERT_TRUE(button && button->isActiveAndEnabled()) << "the defeat panel's Save replay";
    button->GetComponent<Button>()->Press();
    ASSERT_TRUE(button->notice && button->noticeText);
    EXPECT_TRUE(button->notice->activeSelf()) << "the pop-up shows";
    notice = button->noticeText->text;
    driver.RunFrames(2);
    again = keeper.SaveTo(folder, when).message;
  }
  SCOPED_TRACE(notice);
  ASSERT_TRUE(first.saved) << first.message;
  EXPECT_EQ(first.path, (folder / "replays" / "Level1-20261225-153012-2.txt").string());
  std::ifstream earlier(taken);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(earlier)), {}), "an earlier replay\n");
  EXPECT_EQ(first.message, "Replay saved as Level1-20261225-153012-2.txt\nin " +
                               (folder / "replays").string() +
                               "\nWatch it with: gridkeep --script FILE");
  EXPECT_EQ(notice, "Replay already saved as Level1-20261225-153012-2.txt\nin " +
                        (folder / "replays").string())
      << "a second press writes nothing";
  EXPECT_EQ(again, notice);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "replays"),
                          std::filesystem::directory_iterator()),
            2)
      << "no partial file is left";

  std::ifstream saved(first.path);
  const std::string script((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_EQ(script.rfind("# seed 11 level Level1\n# upgrades ", 0), 0u) << script;
  for (const char* word : {" play\n", " next\n", " pause\n", " resume\n"})
    EXPECT_NE(script.find(word), std::string::npos) << word << script;
  std::string errors;
  const std::vector<std::string> play = Lines(playLines.str(), endFrame + 1);
  ASSERT_NE(play.back().find("\"defeat\""), std::string::npos) << playLines.str();
  EXPECT_EQ(play, ReplayHeadless(script, endFrame + 1, errors));
  EXPECT_EQ(errors, "");
  std::filesystem::remove_all(folder);
}

// A level the map sends into Endless is played and recorded in Endless: the level makes its
// waves as Endless does, the recording's first line says so, the replay gives the same event
// lines (an Endless run without towers falls within the level's own waves; the headless
// Endless tests follow the made ones), and the play's best wave is kept in the store.
TEST(Replay, APlayInEndlessIsRecordedAsOneAndReplaysToTheSameEventLines) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  std::ostringstream playLines;
  std::string script;
  int endFrame = 0;
  int best = 0;
  {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    RegisterAllComponents(c);
    Input& input = c.Own<Input>();
    PreferenceStore& store = c.Own<PreferenceStore>();
    PlayChoice::Of(c).endlessLevel = "Level1";
    ReplayKeeper::Options recording;
    recording.seed = 5;
    recording.events = &playLines;
    ReplayKeeper keeper(engine, recording);
    // Play, then the next wave at once again and again: the keep falls in a made wave.
    engine.frameStart.push_back([&](Scene& scene) {
      const std::int64_t frame = c.time().frameCount();
      const char* press = frame == 3 ? "Play" : frame > 3 && frame % 20 == 0 ? "NextWave" : "";
      if (*press) {
        const HudButton* hud = HudButtonOf(scene, press);
        Button* b = hud ? hud->GetComponent<Button>() : nullptr;
        if (b && b->IsInteractable()) b->Press();
      }
      keeper.AfterInput();
    });
    engine.endOfFrame.push_back([&input] { input.EndFrame(); });
    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
    driver.RunFrames(1);
    ASSERT_TRUE(EnemyFactory::current);
    EXPECT_TRUE(EnemyFactory::current->endless) << "the level plays in Endless";
    driver.RunFrames(1);
    ASSERT_TRUE(UIController::current && UIController::current->levelTitle);
    EXPECT_EQ(UIController::current->levelTitle->text, "Green Meadow \xC2\xB7 Endless")
        << "the start card says so";
    EXPECT_NE(UIController::current->startKinds->text.find("come round again"), std::string::npos);
    ASSERT_TRUE(driver.RunUntil(
        [&] { return GameManager::current && GameManager::current->IsOver(); }, 40000));
    endFrame = static_cast<int>(c.time().frameCount());
    driver.RunFrames(2);
    script = keeper.recording();
    EXPECT_EQ(keeper.Finish(), "");
    best = EndlessBestWave(store, "Level1");
  }
  EXPECT_EQ(script.rfind("# seed 5 level Level1 endless\n# upgrades ", 0), 0u) << script;
  const std::vector<std::string> play = Lines(playLines.str(), endFrame + 1);
  ASSERT_FALSE(play.empty());
  ASSERT_NE(play.back().find("\"defeat\""), std::string::npos) << playLines.str();
  EXPECT_NE(playLines.str().find("\"endless\":true"), std::string::npos) << "the summary";
  std::string errors;
  EXPECT_EQ(play, ReplayHeadless(script, endFrame + 1, errors));
  EXPECT_EQ(errors, "");
  EXPECT_GT(best, 1) << "the best wave is stored";
}

TEST(Replay, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheRecording) {
  const SceneList list = ReadSceneList(kAssets);
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       ("gk_replay_nosave_" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "replays") << "a file where the folder should be\n";
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<Input>();
  engine.context().Own<PreferenceStore>();
  ReplayKeeper keeper(engine, {});
  const std::tm when{};
  EXPECT_FALSE(keeper.SaveTo(folder, when).saved) << "no play yet";
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver(engine).RunFrames(3);
  const ReplaySave refused = keeper.SaveTo(folder, when);
  EXPECT_FALSE(refused.saved);
  EXPECT_EQ(
      refused.message.rfind("Replay not saved: cannot make " + (folder / "replays").string(), 0),
      0u)
      << refused.message;
  EXPECT_FALSE(keeper.SaveTo({}, when).saved);
  std::filesystem::remove(folder / "replays");
  EXPECT_TRUE(keeper.SaveTo(folder, when).saved) << "the recording is still there to save";
  std::filesystem::remove_all(folder);
}

TEST(Replay, AScriptsFirstLinesGiveSeedLevelAndUpgrades) {
  const LevelScript with = LevelScript::Parse("# seed 42 level Level2\n0 play\n", "s");
  ASSERT_EQ(with.error, "");
  EXPECT_EQ(with.seed.value_or(0), 42u);
  EXPECT_EQ(with.level, "Level2");
  EXPECT_EQ(ScriptHeader(42, "Level2"), "# seed 42 level Level2");
  const LevelScript without = LevelScript::Parse("# a comment\n0 play\n", "s");
  EXPECT_EQ(without.error, "");
  EXPECT_FALSE(without.seed);
  EXPECT_EQ(without.level, "");
  // A header line out of place or not read whole would play another level or seed: refused.
  for (const char* text :
       {"0 play\n# seed 4 level L\n", "# seed x level L\n", "# seed 4 level L extra\n"}) {
    EXPECT_NE(LevelScript::Parse(text, "s").error, "") << text;
  }

  // The upgrades line after the header; elsewhere or damaged it is refused.
  TowerUpgrades bought;
  bought.Set(UpgradesData::Type::Archer, 1, true);
  bought.Set(UpgradesData::Type::Sorcerer, 5, true);
  const std::string line = ScriptUpgradesLine(bought);
  EXPECT_EQ(line, "# upgrades archer 10000 wizard 00000 mortar 00000 sorcerer 00001");
  const LevelScript upgraded = LevelScript::Parse("# seed 1 level L\n" + line + "\n", "s");
  ASSERT_EQ(upgraded.error, "");
  ASSERT_TRUE(upgraded.upgrades);
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    for (int i = 1; i <= TowerUpgrades::kPerKind; ++i) {
      const auto kind = static_cast<UpgradesData::Type>(k);
      EXPECT_EQ(upgraded.upgrades->Has(kind, i), bought.Has(kind, i)) << k << " " << i;
    }
  }
  EXPECT_EQ(LevelScript::Parse("# seed 1 level L\n# a note\n" + line + "\n", "s").error.rfind(
                "s line 3: ", 0),
            0u);
  EXPECT_EQ(LevelScript::Parse(line + "\n", "s").error.rfind("s line 1: ", 0), 0u);
  for (const char* damaged : {"# upgrades archer 1000 wizard 00000 mortar 00000 sorcerer 00000",
                              "# upgrades archer 10000 wizard 00000 mortar 00000",
                              "# upgrades wizard 00000 archer 10000 mortar 00000 sorcerer 00000",
                              "# upgrades archer 1x000 wizard 00000 mortar 00000 sorcerer 00000"}) {
    const LevelScript refused =
        LevelScript::Parse(std::string("# seed 1 level L\n") + damaged + "\n0 play\n", "s");
    EXPECT_EQ(refused.error.rfind("s line 2: ", 0), 0u) << damaged << ": " << refused.error;
    EXPECT_TRUE(refused.actions.empty());
  }
}

TEST(Replay, PacingRunsWholeFramesAsRealTimeCallsAndDropsTheRest) {
  // Shown frames of 60, 30 and 144 Hz for one second, then a stall of a second.
  struct Case {
    double hz;
    int frames;  // game frames in that second
    int most;    // most in one shown frame
  };
  for (const Case c : {Case{60, 60, 1}, Case{30, 60, 2}, Case{144, 60, 1}}) {
    SCOPED_TRACE(c.hz);
    FramePacing pacing;
    int total = 0, most = 0;
    for (int i = 0; i < static_cast<int>(c.hz); ++i) {
      const int n = pacing.FramesFor(1 / c.hz);
      total += n;
      most = std::max(most, n);
    }
    EXPECT_NEAR(total, c.frames, 1);
    EXPECT_EQ(most, c.most);
  }
  FramePacing pacing;
  EXPECT_EQ(pacing.FramesFor(1.0), FramePacing::kMaxFramesPerShown) << "a stall is not caught up";
  EXPECT_EQ(pacing.droppedFrames(), 60 - FramePacing::kMaxFramesPerShown);
  EXPECT_EQ(pacing.FramesFor(-1), 0);
  pacing.SetSpeed(4);
  EXPECT_EQ(pacing.FramesFor(1.0 / 60), 4) << "speed 4: four whole frames per owed frame";
  pacing.SetSpeed(9);
  EXPECT_EQ(pacing.speed(), 4);
}

}  // namespace
}  // namespace gk
