// gridkeep-sim: headless play of a level at full speed with a fixed frame time.
//
//   gridkeep-sim [--level NAME] [--seed N] [--script FILE] [--bot NAME] [--data-dir DIR]
//                [--assets DIR] [--max-seconds S] [--expect RESULT] [--endless] [--variant]
//   gridkeep-sim --campaign [--bot NAME] [--seed N] [--data-dir DIR] [--assets DIR]
//
// Prints one JSON line per event on standard output and a summary line last; diagnostics go
// to standard error. Exit codes: 0 the run ended as expected (by default: it reached a victory
// or a defeat, and every script action was carried out; with --bot, a victory), 1 it did not,
// 2 bad options, script or level (reported before anything runs).
//
// --endless plays the level in Endless:
// its waves come round again, stronger, until the keep falls, and the summary line adds
// "endless":true,"wave":N (the last wave that began) and "best":N (the level's best in the store).
//
// --variant plays the level's variant (its file's harder second way to play, with its own
// star): the summary line adds "variant":true,"variantStar":B (the star in the store after the
// run). A recording whose first line ends in "variant" is played so without the option.
//
// --campaign starts on the main menu and lets the bot (greedy unless named) play every level
// of the campaign map in order through the menu; each level's lines follow a line
// {"event":"level","level":NAME,"stored":STARS} and end with its summary, and the last line is
// {"event":"campaign","result":"complete"|"locked"|"defeat"|"unfinished","played":n,"won":n,
// "stars":n}. Exit code 0 when every level was won.
//
//   gridkeep-sim --rate FILE [--assets DIR]
//
// --rate plays the level file FILE (any path; its "$Name" references are the shipped
// templates) with each of the built-in players on seeds 1 to 5, one run after another, and
// prints a line per player, a line per warning and the rating last (LevelRating,
// game/autoplay/level_rating.h). The same file gives the same lines. Exit code 0 once rated,
// 2 when the file does not load (the message names it).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "apps/common/assets_folder.h"
#include "apps/common/option_values.h"
#include "apps/common/standard_output.h"
#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/input_file.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/campaign_run.h"
#include "game/autoplay/level_rating.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/autoplay/readable_events.h"
#include "game/autoplay/shop_visit.h"
#include "game/campaign/progress_keys.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/level_variant.h"
#include "game/register_components.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "gridkeep-sim: %s\n", message.c_str());
  return 2;
}

}  // namespace

namespace {

int Main(int argc, char** argv) {
  CLI::App app{"gridkeep-sim: plays a Gridkeep level headless and prints its events"};
  std::string level = "Level1", scriptFile, rateFile, bot = "none", dataDir, assets, expect = "end";
  std::string seedText = "1", maxSecondsText = "3600";
  std::uint64_t seed = 1;
  double maxSeconds = 3600;
  bool campaign = false, readable = false, endless = false, variant = false;
  // Values are taken as text and read by the checks below, which refuse what CLI11's own
  // conversions let through (a seed of -1 wraps, "nan" passes a range).
  CLI::Option* levelOption = app.add_option("--level", level, "the level to play (a scene name)");
  CLI::Option* seedOption =
      app.add_option("--seed", seedText, "seed of the run's random numbers (0 .. 2^64 - 1)");
  CLI::Option* scriptOption =
      app.add_option("--script", scriptFile, "timed player actions, one a line");
  app.add_option("--bot", bot, "a built-in player: none or " + gk::Bot::Names());
  app.add_flag("--campaign", campaign, "play every level in order with the bot");
  app.add_flag("--readable", readable,
               "tell the run for a person, a line a wave and a closing sentence, in place of "
               "the JSON event lines");
  app.add_flag("--endless", endless,
               "play the level in Endless: its waves come round again, stronger, until the keep "
               "falls; the summary gives the wave reached and the best kept");
  CLI::Option* rateOption = app.add_option(
      "--rate", rateFile, "rate the level file by the built-in players and print the rating");
  app.add_flag("--variant", variant,
               "play the level's variant, its harder second way to play with its own star");
  CLI::Option* dataDirOption = app.add_option(
      "--data-dir", dataDir, "folder for prefs.db (default: $XDG_DATA_HOME/gridkeep)");
  CLI::Option* assetsOption =
      app.add_option("--assets", assets,
                     "folder holding scenes/ and templates/ (default: found next to the program or "
                     "under its prefix's share/gridkeep)");
  app.add_option("--max-seconds", maxSecondsText,
                 "stop an unfinished run after this many seconds of frames (0 .. 604800)");
  CLI::Option* expectOption =
      app.add_option("--expect", expect,
                     "the result that counts as success: victory, defeat, end (either) or any "
                     "(default: end, or victory with --bot)")
          ->check(CLI::IsMember({"victory", "defeat", "end", "any"}));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);  // prints the help, or what is wrong with the options
    return code == 0 ? 0 : 2;
  }

  // ---- everything is checked before the run starts ----
  namespace opt = gk::options;
  if (std::string e = opt::ReadSeed(seedText, seed); !e.empty()) return Fail("--seed: " + e);
  if (std::string e = opt::ReadNumber(maxSecondsText, 0, 86400.0 * 7, maxSeconds); !e.empty()) {
    return Fail("--max-seconds: " + e);
  }
  // An empty folder or file name would quietly mean the default (for --data-dir the player's
  // own folder), so a given option must have a value.
  for (const auto& [option, value] :
       {std::pair{dataDirOption, &dataDir}, std::pair{assetsOption, &assets},
        std::pair{scriptOption, &scriptFile}, std::pair{rateOption, &rateFile}}) {
    if (option->count() > 0 && value->empty()) {
      return Fail(option->get_name() + ": " + opt::ReadNonEmpty(*value));
    }
  }
  if (!gk::SceneManager::IsValidSceneName(level)) {
    return Fail("--level " + opt::Quote(level) +
                ": a level name has only letters, digits, '_' and '-'");
  }
  if (dataDirOption->count() > 0) {
    if (std::string problem = gk::FolderProblem(dataDir); !problem.empty())
      return Fail("--data-dir " + opt::Quote(dataDir, 200) + " " + problem);
  }
  std::unique_ptr<gk::Bot> player;
  if (bot != "none") {
    std::string why;
    player = gk::Bot::Make(bot, why);
    if (!player) return Fail("--bot: " + why + " (or none)");
  }
  // What a player plays for; Endless has no victory, only the keep's fall.
  if (player && expectOption->count() == 0) expect = endless ? "defeat" : "victory";
  if (endless && campaign) return Fail("--endless: plays one level; not with --campaign");
  if (variant && campaign) return Fail("--variant: plays one level; not with --campaign");
  if (variant && endless) return Fail("--variant: a variant has no Endless; not with --endless");
  if (campaign && !player) {
    std::string ignored;
    player = gk::Bot::Make("greedy", ignored);  // the campaign's default player
    bot = "greedy";
  }
  if (campaign && !scriptFile.empty()) return Fail("--campaign is played by the bot; no --script");
  gk::LevelScript script;
  if (!scriptFile.empty()) {
    script = gk::LevelScript::Read(scriptFile);
    if (!script.error.empty()) return Fail(script.error);
    // A recording's first line names its seed and level; the options win when given.
    if (levelOption->count() == 0 && !script.level.empty()) {
      if (!gk::SceneManager::IsValidSceneName(script.level)) {
        return Fail(scriptFile + " line 1: level " + opt::Quote(script.level) +
                    " is no scene name");
      }
      level = script.level;
    }
    if (seedOption->count() == 0 && script.seed) seed = *script.seed;
    // A recording of a play in Endless says so in its first line.
    if (script.endless && !endless) {
      endless = true;
      if (campaign) return Fail("--endless: plays one level; not with --campaign");
    }
    // A recording of a variant replays the variant: its actions were made for that play.
    if (script.variant && levelOption->count() == 0) variant = true;
  }
  if (assets.empty()) assets = gk::options::FindAssetsFolder(gk::options::ThisProgram());
  if (assets.empty()) return Fail(gk::options::AssetsSearchedWhere());
  if (rateOption->count() > 0) {
    if (campaign || readable || !scriptFile.empty() || levelOption->count() > 0 || bot != "none") {
      return Fail(
          "--rate plays its own players on its own seeds; no --campaign, --readable, "
          "--script, "
          "--level or --bot");
    }
    const gk::LevelRating rating(assets, rateFile);
    const gk::LevelRatingResult result = rating.Rate();
    if (!result.error.empty())
      return Fail("--rate " + opt::Quote(rateFile, 4096) + ": " + result.error);
    std::cout << rating.Lines(result);
    return 0;
  }
  gk::SceneList list = gk::ReadSceneList(assets);
  if (!list.error.empty()) return Fail(list.error);
  if (std::string reserved = gk::ReservedSceneNameProblem(list.scenes); !reserved.empty())
    return Fail(assets + "/scenes/scenes.json: " + reserved);
  if (!campaign) {
    // Named by where the name came from: the option, or the recording's first line.
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(assets) / "scenes" / (level + ".json"), ec)) {
      const bool fromScript = levelOption->count() == 0 && !script.level.empty();
      std::string known;
      for (const std::string& name : list.scenes) known += " " + name;
      return Fail((fromScript ? scriptFile + " line 1: level " : "--level ") + opt::Quote(level) +
                  ": no such level (no file " + assets + "/scenes/" + level +
                  ".json; the scene list has" + known + ")");
    }
  }

  // ---- initialization ----
  gk::Engine engine(gk::CheckedLevelSource(gk::MakeFileSceneSource(assets)), list.scenes);
  gk::Context& context = engine.context();
  context.SetDrawn(false);  // nothing draws: the figures' poses are not worked out
  context.random().Seed(seed);
  gk::RegisterAllComponents(context);
  gk::Input& input = context.Own<gk::Input>();
  const fs::path folder = dataDir.empty() ? gk::DefaultDataFolder() : fs::path(dataDir);
  gk::PreferenceStore& prefs = folder.empty() ? context.Own<gk::PreferenceStore>()
                                              : context.Own<gk::PreferenceStore>(folder);
  engine.beforeUpdate.push_back([](gk::Scene& scene) { scene.Service<gk::UiSystem>().Frame(); });
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });
  // The store reports its own troubles on stderr, once each (not every frame).
  engine.endOfFrame.push_back([&prefs] { (void)prefs.Flush(); });

  // ---- the run ----
  // Read for a person, the same event lines are retold as they come.
  gk::ReadableStream retold(std::cout);
  std::ostream readableOut(&retold);
  std::ostream& out = readable ? readableOut : std::cout;
  if (campaign) {
    gk::CampaignRun run(engine, out, std::cerr);
    const gk::CampaignSummary summary = run.Run(bot, maxSeconds);
    return summary.result == "complete" ? 0 : 1;
  }
  // A built-in player first spends the stars its store holds in the menu's shop, as a player
  // arriving at the level would have.
  if (player && prefs.GetInt("stars", 0) > 0 && engine.scenes().IndexOf("MainMenu") >= 0 &&
      engine.scenes().LoadNow("MainMenu").empty()) {
    gk::HeadlessDriver(engine, gk::LevelRun::kFrameSeconds).RunFrames(1);
    const int bought = gk::BuyAffordableUpgrades(engine);
    if (bought > 0) out << "{\"event\":\"shop\",\"bought\":" << bought << "}\n";
  }
  gk::LevelRun run(engine, out, std::cerr);
  run.SetVariant(variant);
  if (std::string error = run.Load(level); !error.empty()) return 2;  // the manager said why
  if (!engine.activeScene() || !engine.activeScene()->FindObjectOfType<gk::GameManager>()) {
    return Fail("--level " + opt::Quote(level) + ": that scene is no level (the main menu is " +
                "played with --campaign)");
  }
  if (variant && !gk::LevelVariant::PlayedIn(*engine.activeScene())) {
    return Fail("--variant: level " + opt::Quote(level) + " has no variant (no LevelVariant in " +
                "its file)");
  }
  gk::LevelRun::Player live;
  if (player) {
    live = [&](int frame) -> std::optional<gk::ScriptAction> {
      gk::Scene* scene = engine.activeScene();
      return scene ? player->Next(*scene, frame) : std::nullopt;
    };
  }
  run.SetPlayerPressesPlay(player && player->PressesPlay());
  run.SetEndless(endless);
  const gk::LevelRunSummary summary = run.Run(script, maxSeconds, live);

  bool asExpected = summary.failedActions == 0;
  if (expect == "end") asExpected = asExpected && summary.result != "unfinished";
  if (expect == "victory" || expect == "defeat")
    asExpected = asExpected && summary.result == expect;
  return asExpected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return gk::options::ExitCodeAfterOutput("gridkeep-sim", Main(argc, argv));
}
