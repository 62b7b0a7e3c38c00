// gridkeep: the game in a window.
//
//   gridkeep [--level NAME] [--data-dir DIR] [--assets DIR] [--seed N] [--windowed WxH]
//            [--screenshot FILE --frames N] [--script FILE | --bot NAME | --record FILE]
//            [--shop] [--endless] [--variant]
//
// --variant starts in the --level's variant (its harder second way to play, with its own star);
// a recording of a variant says so in its first line and is watched so without the option.
//
// --script and --bot play the level started in as gridkeep-sim does (the same actions through
// the HUD's buttons and the placement tool's pointer) while the window shows it, and print the
// same event lines on standard output. A script's first line "# seed N level NAME" (as
// --record writes it) gives the seed and level when the options do not.
//
// Otherwise the player plays, and every level play (from the campaign map, a Retry or --level)
// is recorded in memory as such a script (game/autoplay/replay_keeper.h): the victory and
// defeat panels' "Save replay" writes it to the data folder's replays/. --record FILE also
// writes the first play to FILE as it goes (later plays to FILE-2, FILE-3...), with the event
// lines on standard output.
//
// Initialization: options, the data folder and preference store, the scenes (game_setup.h),
// the engine. Main loop: gk::sdl::Frontend. De-initialization: the store flushes as the engine
// goes. Exit codes: 0 normal end, 1 the window or a file failed (a screenshot or --record
// write included), 2 bad options or scene. --screenshot and --record name regular files (or
// new names in folders that may be written), --data-dir a folder; --script and --bot runs
// read the player's store but write nothing to it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/common/assets_folder.h"
#include "apps/common/option_values.h"
#include "apps/common/standard_output.h"
#include "apps/gridkeep/game_setup.h"
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/app/scene_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/music_clips.h"
#include "engine/audio/music_player.h"
#include "engine/core/input_file.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/display.h"
#include "engine/sdl/frontend.h"
#include "engine/sdl/window.h"
#include "engine/ui/ui_scale.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/autoplay/replay_keeper.h"
#include "game/autoplay/shop_visit.h"
#include "game/cameras/camera_controller.h"
#include "game/campaign/display_settings.h"
#include "game/campaign/lm_ui_controller.h"
#include "game/campaign/play_choice.h"
#include "game/campaign/player_settings.h"
#include "game/editor/user_levels.h"
#include "game/gamepad/gamepad_cursor.h"
#include "game/level/game_manager.h"
#include "game/level/level_variant.h"
#include "game/campaign/play_choice.h"
#include "game/level/replay_saver.h"
#include "game/level/sign_palette.h"
#include "game/register_components.h"

namespace {

int Main(int argc, char** argv) {
  CLI::App app{"Gridkeep: a tower-defence game"};
  std::string level, dataDir, assets, windowed, screenshot, scriptFile, botName, recordFile;
  std::string seedText = "1";
  std::uint64_t seed = 1;
  int frames = 1;
  CLI::Option* levelOption = app.add_option(
      "--level", level, "start in this level (a scene name) instead of the main menu");
  CLI::Option* dataDirOption = app.add_option(
      "--data-dir", dataDir, "folder for prefs.db (default: $XDG_DATA_HOME/gridkeep)");
  CLI::Option* assetsOption =
      app.add_option("--assets", assets,
                     "folder holding scenes/ and templates/ (default: found next to the program or "
                     "under its prefix's share/gridkeep)");
  // Taken as text and read below: CLI11's own conversion wraps -1 round to 2^64 - 1.
  CLI::Option* seedOption =
      app.add_option("--seed", seedText, "seed of the run's random numbers (0 .. 2^64 - 1)");
  std::string edgePan;
  app.add_option("--edge-pan", edgePan,
                 "the pointer at the screen's edge pans the battle camera: on or off (default: on "
                 "in full screen, off in a window)")
      ->check(CLI::IsMember({"on", "off"}));
  CLI::Option* windowedOption =
      app.add_option("--windowed", windowed,
                     "play in a window of this size, e.g. 1280x720 (default: full screen)");
  CLI::Option* shot =
      app.add_option("--screenshot", screenshot, "draw --frames frames, write this PNG and exit");
  app.add_option("--frames", frames, "frames to draw before the screenshot (1 or more)")
      ->check(CLI::Range(1, 1000000))
      ->needs(shot);
  CLI::Option* scripted =
      app.add_option("--script", scriptFile, "timed player actions for the level, one a line");
  CLI::Option* botOption =
      app.add_option("--bot", botName, "let a built-in player play the level: " + gk::Bot::Names())
          ->excludes(scripted);
  CLI::Option* recordOption =
      app.add_option("--record", recordFile,
                     "write what you play in a level as a script (gridkeep --script FILE "
                     "replays it); later plays go to FILE-2, FILE-3...")
          ->excludes(scripted)
          ->excludes(botOption);
  bool playVariant = false;
  app.add_flag("--variant", playVariant,
               "play the --level's variant, its harder second way to play with its own star")
      ->needs(levelOption);
  bool openShop = false;
  app.add_flag("--shop", openShop,
               "start on the campaign map with the upgrades shop open (for a picture of it)")
      ->excludes(levelOption)
      ->excludes(scripted)
      ->excludes(botOption);
  bool endless = false;
  app.add_flag("--endless", endless,
               "play the --level in Endless: its waves come round again, stronger, until the keep "
               "falls");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints the message (or the help)
    return code == 0 ? 0 : 2;
  }

  namespace opt = gk::options;
  if (std::string e = opt::ReadSeed(seedText, seed); !e.empty()) {
    std::fprintf(stderr, "gridkeep: --seed: %s\n", e.c_str());
    return 2;
  }
  // An empty value would quietly mean the default: the menu, the player's own folder, full
  // screen, or (for --screenshot) a window that never closes.
  for (CLI::Option* given : {levelOption, dataDirOption, assetsOption, windowedOption, shot,
                             scripted, botOption, recordOption}) {
    if (given->count() > 0 && given->as<std::string>().empty()) {
      std::fprintf(stderr, "gridkeep: %s: %s\n", given->get_name().c_str(),
                   opt::ReadNonEmpty("").c_str());
      return 2;
    }
  }

  gk::sdl::FrontendOptions options;
  options.fullscreen = windowed.empty() && screenshot.empty();
  if (!windowed.empty()) {
    std::string error;
    if (!gk::sdl::ParseWindowSize(windowed, options.windowSize, error)) {
      std::fprintf(stderr, "gridkeep: --windowed: %s\n", error.c_str());
      return 2;
    }
  }
  if (!level.empty() && !gk::SceneManager::IsValidSceneName(level)) {
    std::fprintf(stderr,
                 "gridkeep: --level %s: a level name has only letters, digits, '_' and '-'\n",
                 opt::Quote(level).c_str());
    return 2;
  }
  // Files and the folder are refused now rather than after the frames are drawn (a FIFO
  // would hang the game, a folder or a device would take the picture or the play nowhere).
  for (const auto& [name, given] :
       {std::pair{"--screenshot", &screenshot}, std::pair{"--record", &recordFile}}) {
    if (given->empty()) continue;
    if (std::string problem = gk::OutputFileProblem(*given); !problem.empty()) {
      std::fprintf(stderr, "gridkeep: %s %s %s\n", name, opt::Quote(*given, 200).c_str(),
                   problem.c_str());
      return 2;
    }
  }
  if (!dataDir.empty()) {
    if (std::string problem = gk::FolderProblem(dataDir); !problem.empty()) {
      std::fprintf(stderr, "gridkeep: --data-dir %s %s\n", opt::Quote(dataDir, 200).c_str(),
                   problem.c_str());
      return 2;
    }
  }
  // The script and the player are checked before any window opens.
  gk::LevelScript script;
  if (!scriptFile.empty()) {
    script = gk::LevelScript::Read(scriptFile);
    if (!script.error.empty()) {
      std::fprintf(stderr, "gridkeep: %s\n", script.error.c_str());
      return 2;
    }
    // A recording names its seed and level; the options win when given.
    if (levelOption->count() == 0 && !script.level.empty()) {
      level = script.level;
      if (!gk::SceneManager::IsValidSceneName(level)) {
        std::fprintf(stderr, "gridkeep: %s line 1: level %s is no scene name\n", scriptFile.c_str(),
                     opt::Quote(level).c_str());
        return 2;
      }
    }
    if (seedOption->count() == 0 && script.seed) seed = *script.seed;
    // A recording of a variant replays the variant: its actions were made for that play.
    if (script.variant && levelOption->count() == 0) playVariant = true;
    endless = endless || script.endless;
  }
  if (endless && playVariant) {
    std::fprintf(stderr, "gridkeep: --variant: a variant has no Endless; not with --endless\n");
    return 2;
  }
  if (endless && level.empty()) {
    std::fprintf(stderr, "gridkeep: --endless: name the level to play with --level\n");
    return 2;
  }
  std::unique_ptr<gk::Bot> player;
  if (!botName.empty()) {
    std::string error;
    player = gk::Bot::Make(botName, error);
    if (!player) {
      std::fprintf(stderr, "gridkeep: --bot: %s\n", error.c_str());
      return 2;
    }
  }
  options.screenshotPath = screenshot;
  options.frames = frames;

  constexpr const char* kNoDisplay =
      "gridkeep: no display to open a window on; play headless with gridkeep-sim\n";
  if (screenshot.empty() && gk::sdl::Window::NoDisplayInSight()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }

  std::filesystem::path folder =
      dataDir.empty() ? gk::DefaultDataFolder() : std::filesystem::path(dataDir);
  gridkeep::GameSetup setup = gridkeep::ChooseScenes(
      assets.empty() ? opt::FindAssetsFolder(opt::ThisProgram()) : assets, level);
  if (!setup.error.empty()) {
    std::fprintf(stderr, "gridkeep: %s\n", setup.error.c_str());
    return 2;
  }
  if (setup.startSceneMissing) {
    // Named by where it came from: the option, or the recording's first line.
    const std::string where = levelOption->count() > 0 || scriptFile.empty()
                                  ? "--level " + opt::Quote(level)
                                  : scriptFile + " line 1: level " + opt::Quote(level);
    std::fprintf(stderr, "gridkeep: %s: no such level (%s)\n", where.c_str(),
                 setup.missingWhy.c_str());
    return 2;
  }

  gk::Engine engine(setup.source, setup.buildOrder);
  gk::Context& context = engine.context();
  context.random().Seed(seed);
  if (setup.staged) engine.scenes().SetStagedSource(setup.staged);
  gk::RegisterAllComponents(context);
  gk::AddGamepadPlay(engine);  // a game controller plays every scene
  context.Own<gk::Platform>(engine, gk::RuntimePlatform::kDesktopPlayer);
  // Services the scenes may ask for as they wake; the front end feeds and follows them.
  context.Own<gk::Input>();
  context.Own<gk::BattleCameraOptions>().edgePan =
      edgePan.empty() ? options.fullscreen : edgePan == "on";
  if (!folder.empty()) options.screenshotFolder = folder.string();
  // The level editor saves into the data folder's levels/, and the map plays them from there.
  if (!folder.empty()) context.Own<gk::UserLevels>(folder / "levels");
  // A replay watched, a script or a bot plays: it reads the player's settings and progress,
  // and its victories are not the player's, so it writes nothing back.
  const auto access = scriptFile.empty() && !player ? gk::PreferenceStore::Access::kReadWrite
                                                    : gk::PreferenceStore::Access::kReadOnly;
  gk::PreferenceStore& prefs = folder.empty() ? context.Own<gk::PreferenceStore>()
                                              : context.Own<gk::PreferenceStore>(folder, access);
  // The level the player chose last time, before anything is drawn.
  const gk::StoredQuality stored = gk::ReadStoredQuality(prefs);
  if (!stored.problem.empty()) std::fprintf(stderr, "gridkeep: %s\n", stored.problem.c_str());
  context.Own<gk::Quality>(stored.level.value_or(gk::Quality::kDefaultLevel));
  options.qualityChosen = stored.level.has_value();
  options.qualityOrigin = "stored";
  // The window's shape and the interface scale as the player left them. --windowed (and a
  // screenshot) choose a window for this run and keep the stored choice.
  const gk::StoredDisplay shown = gk::ReadStoredDisplay(prefs);
  for (const std::string& problem : shown.problems)
    std::fprintf(stderr, "gridkeep: %s\n", problem.c_str());
  if (shown.signPalette) {
    gk::SignPalette::Of(context).Set(static_cast<gk::SignPaletteKind>(*shown.signPalette));
  }
  std::string windowWhy = "default";
  if (windowed.empty() && screenshot.empty()) {
    if (shown.fullscreen) {
      options.fullscreen = *shown.fullscreen;
      windowWhy = "stored";
    }
    if (shown.windowSize) options.windowSize = *shown.windowSize;
    if (edgePan.empty()) context.Find<gk::BattleCameraOptions>()->edgePan = options.fullscreen;
  } else {
    windowWhy = windowed.empty() ? "a screenshot" : "--windowed";
  }
  options.afterOpen = [&context, shown, windowWhy, &options] {
    const gk::Display& display = gk::Display::Of(context);
    gk::UiScale& scale = gk::UiScale::Of(context);
    char why[64];
    if (shown.interfaceScale) {
      scale.percent = *shown.interfaceScale;
      std::snprintf(why, sizeof why, "stored");
    } else {
      scale.percent = gk::UiScale::StepFor(display.pixelsPerPoint);
      if (display.pixelsPerPoint > 0) {
        std::snprintf(why, sizeof why, "from the display's %.0f dpi", display.pixelsPerPoint * 96);
      } else {
        std::snprintf(why, sizeof why, "default: the display's density is unknown");
      }
    }
    const std::string window = display.fullscreen
                                   ? std::string("full screen")
                                   : "a window of " + std::to_string(options.windowSize.x) + "x" +
                                         std::to_string(options.windowSize.y);
    std::fprintf(stderr, "gridkeep: interface scale %d %% (%s); %s (%s)\n", scale.percent, why,
                 window.c_str(), windowWhy.c_str());
  };
  gk::KeepDisplayInStore(engine, prefs);
  // The volumes too, so the first sound is heard at the player's level.
  const gk::StoredVolumes volumes = gk::ReadStoredVolumes(prefs);
  for (const std::string& problem : volumes.problems)
    std::fprintf(stderr, "gridkeep: %s\n", problem.c_str());
  gk::AudioMixer& mixer = gk::AudioMixer::Of(context);
  for (int i = 0; i < gk::kVolumeKinds; ++i)
    gk::ApplyVolume(mixer, static_cast<gk::VolumeKind>(i), volumes.volume[i]);
  // The store reports its own troubles on stderr, once each; keys changed in a frame are
  // written at its end.
  engine.endOfFrame.push_back([&prefs] { (void)prefs.Flush(); });

  // A person plays: each level play is recorded, from its load on (so the keeper comes
  // before the first scene).
  std::unique_ptr<gk::ReplayKeeper> keeper;
  if (scriptFile.empty() && !player) {
    gk::ReplayKeeper::Options recording;
    recording.seed = seed;
    recording.recordPath = recordFile;
    if (!recordFile.empty()) recording.events = &std::cout;
    keeper = std::make_unique<gk::ReplayKeeper>(engine, recording);
    if (std::string e = keeper->OpenRecordFile(); !e.empty()) {
      std::fprintf(stderr, "gridkeep: --record %s: %s\n", opt::Quote(recordFile).c_str(),
                   e.c_str());
      return 2;
    }
    options.afterInput = [&keeper] { keeper->AfterInput(); };
    context.Own<gk::ReplaySaver>().save = [&keeper, folder]() -> std::string {
      if (!keeper) return "";
      const gk::ReplaySave saved = keeper->Save(folder);
      if (saved.saved) {
        std::fprintf(stderr, "gridkeep: replay saved to %s; watch it with: gridkeep --script %s\n",
                     saved.path.c_str(), saved.path.c_str());
      } else {
        std::fprintf(stderr, "gridkeep: %s\n", saved.message.c_str());
      }
      return saved.message;
    };
  }

  // Endless is the level's way of play from its load on (the recording's first line says so).
  if (endless) gk::PlayChoice::Of(context).endlessLevel = setup.firstScene;
  if (playVariant) gk::PlayChoice::Of(context).variantLevel = setup.firstScene;
  // The scene manager prints what failed and where; nothing half-loaded runs.
  if (!engine.scenes().LoadNow(setup.firstScene).empty()) return 2;
  if (playVariant && !(engine.activeScene() && gk::LevelVariant::PlayedIn(*engine.activeScene()))) {
    std::fprintf(stderr, "gridkeep: --variant: level %s has no variant\n",
                 opt::Quote(setup.firstScene).c_str());
    return 2;
  }
  if (openShop && !(engine.activeScene() && gk::PressMenu(*engine.activeScene(), "Shop"))) {
    std::fprintf(stderr, "gridkeep: --shop: scene \"%s\" has no Upgrades button to press\n",
                 setup.firstScene.c_str());
    return 2;
  }

  // A scripted or bot-played level: its actions are carried out between frames, as in the
  // headless runner, and its event lines go to standard output.
  std::unique_ptr<gk::LevelRun> run;
  if (!scriptFile.empty() || player) {
    if (!engine.activeScene() || !engine.activeScene()->FindObjectOfType<gk::GameManager>()) {
      std::fprintf(stderr, "gridkeep: %s: scene \"%s\" is no level; name one with --level\n",
                   player ? "--bot" : "--script", setup.firstScene.c_str());
      return 2;
    }
    run = std::make_unique<gk::LevelRun>(engine, std::cout, std::cerr);
    run->Attach(setup.firstScene);
    gk::LevelRun::Player live;
    if (player) {
      live = [&engine, &player](int frame) -> std::optional<gk::ScriptAction> {
        gk::Scene* scene = engine.activeScene();
        return scene ? player->Next(*scene, frame) : std::nullopt;
      };
    }
    run->SetPlayerPressesPlay(player && player->PressesPlay());
    run->SetEndless(endless);
    run->Begin(script, live);
    run->BeforeFrame();
    engine.endOfFrame.push_back([&run] {
      if (!run || run->ended()) return;
      run->AfterFrame();
      run->BeforeFrame();
    });
  }

  // The music follows the scene: the menu's loop on the campaign map, the battle loop in a
  // level, faded over when the scene changes (nothing plays without a sound device).
  engine.endOfFrame.push_back([&engine, shown = static_cast<const gk::Scene*>(nullptr)]() mutable {
    const gk::Scene* scene = engine.activeScene();
    if (scene == shown) return;
    shown = scene;
    const char* loop = !scene                                          ? ""
                       : scene->FindObjectOfType<gk::LMUIController>() ? gk::kMenuMusic
                       : scene->FindObjectOfType<gk::GameManager>()    ? gk::kBattleMusic
                                                                       : "";
    gk::MusicPlayer::Of(engine.context()).Play(loop);
  });

  // The level's game speed decides how many engine frames each shown frame runs.
  options.framesPerShownFrame = [] {
    return gk::GameManager::current ? gk::GameManager::current->speed() : 1;
  };
  gk::sdl::Frontend frontend(options);
  gk::sdl::FrontendResult result = frontend.Run(engine);
  if (run) {
    (void)run->Finish();
    run.reset();
  }
  // The last play's summary line, and its --record file closed: a write that failed (a full
  // disk) was said on stderr and fails the run.
  const std::string recordError = keeper ? keeper->Finish() : std::string();
  keeper.reset();
  if (result.noDisplay) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  if (!result.error.empty()) std::fprintf(stderr, "gridkeep: %s\n", result.error.c_str());
  if (result.exitCode == 0 && !recordError.empty()) return 1;
  return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  return gk::options::ExitCodeAfterOutput("gridkeep", Main(argc, argv));
}
