// Headless runs of a level from its files (the runner's own test level): the event lines, their
// determinism, the defeat when nobody builds, a script pausing and resuming through the HUD, and
// leaving.
#include "game/autoplay/level_run.h"

#include <gtest/gtest.h>

#include <stdlib.h>  // Required for: mkdtemp

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/scene_file_source.h"
#include "engine/data/template_library.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"
#include "game/enemies/enemy.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

// What is kept of a run once its engine is gone. Play copies everything in here, so the tests can
// compare several runs without keeping an engine alive.
struct RunResult {
  std::vector<std::string> lines;
  std::string errors;
  LevelRunSummary summary;
  std::string record;  // what the store holds under "Level1" afterwards
};

// A level of its own for these tests (the first Level1, which shipped with three waves on a
// 20 x 20 meadow), so that the runner's lines do not follow the campaign's design.
const std::string kRunnerAssets = std::string(GK_SOURCE_DIR) + "/tests/fixtures/runner";

// Plays Level1 of the given assets from load to end in a fresh engine, then gathers what it
// printed. Nothing is shared between calls except the files, so two calls with equal arguments are
// a fair test of determinism.
RunResult Play(const std::string& script, std::uint64_t seed = 1, double maxSeconds = 600,
               const std::string& assets = kRunnerAssets) {
  const SceneList list = ReadSceneList(assets);
  // EXPECT and not ASSERT, here and below: gtest's fatal checks return from the function without a
  // value, which does not compile in one that returns a result. After a failure the run goes on.
  EXPECT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  Context& c = engine.context();
  // The seed is set before the level is loaded and run, so what either step draws from this
  // generator follows from it.
  c.random().Seed(seed);
  RegisterAllComponents(c);
  // The context owns the store and the reference stays good while the engine lives, so the record
  // can be read after the run has ended.
  PreferenceStore& prefs = c.Own<PreferenceStore>();
  std::ostringstream out, err;
  RunResult result;
  {
    // The inner block ends the run while the engine and both streams it was given still exist, and
    // before the store and the streams are read.
    LevelRun run(engine, out, err);
    EXPECT_EQ(run.Load("Level1"), "");
    const LevelScript parsed = LevelScript::Parse(script, "script");
    EXPECT_EQ(parsed.error, "");
    result.summary = run.Run(parsed, maxSeconds);
  }
  result.record = prefs.GetString("Level1");
  std::istringstream lines(out.str());
  // getline drops the line ends and adds no empty entry after the last one, so lines.back() is the
  // run's final line, the summary.
  for (std::string l; std::getline(lines, l);) result.lines.push_back(l);
  result.errors = err.str();
  return result;
}

std::vector<std::string> OfKind(const RunResult& r, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines) {
    // The search is on the raw text with the quotes around the kind, so asking for one kind does
    // not also catch a longer name that contains it. Lines keep their printed order, which the
    // tests index by.
    if (l.find("\"event\":\"" + kind + "\"") != std::string::npos) out.push_back(l);
  }
  return out;
}

TEST(LevelRun, NobodyBuildsSoLevel1EndsInDefeatWithASummaryLast) {
  const RunResult r = Play("");
  ASSERT_FALSE(r.lines.empty());
  // An empty script has no play action, yet the first wave is announced in frame 0: the run does
  // not wait for a button here.
  EXPECT_EQ(r.lines.front(), R"({"t":0.000,"frame":0,"event":"wave","wave":1,"of":3})");
  EXPECT_EQ(r.summary.result, "defeat");
  EXPECT_EQ(r.summary.killed, 0);
  EXPECT_EQ(r.summary.spawned, static_cast<int>(OfKind(r, "spawn").size()));
  EXPECT_EQ(r.summary.arrived, static_cast<int>(OfKind(r, "arrival").size()));
  ASSERT_EQ(OfKind(r, "defeat").size(), 1u);
  const std::string& last = r.lines.back();
  EXPECT_EQ(last.rfind(R"({"event":"summary","result":"defeat","stars":0,"t":)", 0), 0u) << last;
  // The 300 coins are the starting amount, untouched because nobody built and nothing was killed.
  EXPECT_NE(last.find(R"("killed":0,"arrived":)" + std::to_string(r.summary.arrived) +
                      R"(,"coins":300,"towers":{)"),
            std::string::npos)
      << last;
  // The defeat follows the arrival that caused it, in the same frame.
  const std::string& defeat = r.lines[r.lines.size() - 2];
  // The last three lines are arrival, defeat and summary, so the arrival is found by counting back
  // from the end.
  const std::string& arrival = r.lines[r.lines.size() - 3];
  EXPECT_NE(defeat.find("\"event\":\"defeat\""), std::string::npos);
  EXPECT_NE(arrival.find("\"event\":\"arrival\""), std::string::npos);
  // The minus sign is part of the pattern: the last arrival takes the health below zero, and the
  // line reports it as it is and not cut off at 0.
  EXPECT_NE(arrival.find("\"health\":-"), std::string::npos) << arrival;
  // The text before the event field holds the time and the frame, so equal prefixes mean the same
  // frame.
  EXPECT_EQ(defeat.substr(0, defeat.find(",\"event\"")),
            arrival.substr(0, arrival.find(",\"event\"")));
  // at() throws when there was no spawn, which fails the test instead of reading past the end. The
  // runs step 60 frames a second, so 2 seconds is frame 120.
  const std::string spawn = OfKind(r, "spawn").at(0);
  EXPECT_EQ(
      spawn.rfind(R"({"t":2.000,"frame":120,"event":"spawn","id":1,"enemy":"Goblin","x":)", 0), 0u)
      << spawn;
}

TEST(LevelRun, TheSameSeedPrintsTheSameLinesAndAnotherSeedOtherSpawns) {
  const RunResult a = Play("", 11);
  const RunResult b = Play("", 11);
  EXPECT_EQ(a.lines, b.lines);
  // Spawn lines carry the enemy's position. Comparing only these shows that the seed already
  // changes the spawns themselves and not just what happens later.
  EXPECT_NE(OfKind(a, "spawn"), OfKind(Play("", 12), "spawn"));
}

// The runner's level with every goblin a sapper: towers beside the way are struck, each blow
// an event line, and the same seed gives the same lines.
TEST(LevelRun, SappersStrikeTowersBesideTheirWayTheSameWayEveryRun) {
  // Builds an assets folder of its own: the runner's scene list is copied, the shipped templates
  // are linked, and the level is written anew with its enemies exchanged.
  std::string pattern = (std::filesystem::temp_directory_path() / "gk-sappers-XXXXXX").string();
  const std::filesystem::path folder = mkdtemp(pattern.data());
  std::filesystem::create_directories(folder / "scenes");
  std::filesystem::copy_file(kRunnerAssets + "/scenes/scenes.json", folder / "scenes/scenes.json");
  std::filesystem::create_directory_symlink(std::string(GK_SOURCE_DIR) + "/assets/templates",
                                            folder / "templates");
  std::ifstream in(kRunnerAssets + "/scenes/Level1.json");
  std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int replaced = 0;
  // Both names are 9 characters long with their quotes and the dollar sign, so the text keeps its
  // length. The search starts again at the spot just replaced, which no longer matches, so the
  // loop moves on and ends at npos.
  for (std::size_t at = 0; (at = level.find("\"$Goblin\"", at)) != std::string::npos; ++replaced) {
    level.replace(at, 9, "\"$Sapper\"");
  }
  // Without this check a level that no longer names goblins would be played unchanged, and the
  // missing strikes would point to the wrong cause.
  ASSERT_GT(replaced, 0);
  // The unnamed stream closes at the end of the statement, so Play reads the complete level.
  std::ofstream(folder / "scenes/Level1.json") << level;
  const std::string script =
      "2 play\n"
      "2.5 place archer 7 9\n"
      "3 place wizard 4 9\n";
  const RunResult a = Play(script, 5, 600, folder.string());
  const RunResult b = Play(script, 5, 600, folder.string());
  // The folder goes before the checks below, because a failed ASSERT leaves the test at once.
  // remove_all deletes the link to the templates and does not follow it, so the shipped files
  // stay.
  std::filesystem::remove_all(folder);
  const std::vector<std::string> strikes = OfKind(a, "strike");
  ASSERT_FALSE(strikes.empty());
  EXPECT_NE(strikes[0].find(R"("stun":4)"), std::string::npos) << strikes[0];
  EXPECT_EQ(a.lines, b.lines);
}

TEST(LevelRun, AScriptPausesAndResumesThroughTheHudAndTheWavesWait) {
  const RunResult plain = Play("");
  const RunResult paused = Play("0 play\n1 pause\n6 resume\n");
  ASSERT_EQ(OfKind(paused, "pause").size(), 1u);
  ASSERT_EQ(OfKind(paused, "resume").size(), 1u);
  // The script's times count frames at 60 a second, while t is the game's own time, which stands
  // still in a pause. So the resume at 6 s comes in frame 360 with t still at 1.000.
  EXPECT_EQ(OfKind(paused, "pause")[0], R"({"t":1.000,"frame":60,"event":"pause"})");
  EXPECT_EQ(OfKind(paused, "resume")[0], R"({"t":1.000,"frame":360,"event":"resume"})");
  // Same scaled times, 300 frames later.
  const std::string first = OfKind(paused, "spawn").at(0);
  // Without the pause the first enemy comes in frame 120. The pause lasted from frame 60 to 360,
  // so it now comes in frame 120 + 300 = 420, at the same t of 2.000.
  EXPECT_EQ(first.rfind(R"({"t":2.000,"frame":420,"event":"spawn")", 0), 0u) << first;
  EXPECT_EQ(paused.summary.result, "defeat");
  // The defeat falls at the same game time in both runs, so the pause neither lost nor added any
  // of it.
  EXPECT_NEAR(paused.summary.t, plain.summary.t, 1e-9);
  EXPECT_EQ(paused.errors, "");
}

TEST(LevelRun, ActionsWithoutTheirButtonAreReportedAndMenuLeavesTheLevel) {
  const RunResult r = Play("0 play\n1 resume\n2 pause\n3 menu\n");
  EXPECT_NE(r.errors.find("script line 2 (resume at 1 s): no Resume button on the screen; skipped"),
            std::string::npos)
      << r.errors;
  // Only the resume fails, since nothing is paused at 1 s. The run goes on after it, and pause and
  // menu find their buttons.
  EXPECT_EQ(r.summary.failedActions, 1);
  // Leaving through the menu is neither a victory nor a defeat. The time stays at 2 because the
  // game was still paused when it was left at 3 s.
  EXPECT_EQ(r.summary.result, "unfinished");
  EXPECT_NEAR(r.summary.t, 2, 1e-6) << "paused at 2 s";
}

TEST(LevelRun, ScriptedTowersArePlacedUpgradedAndRemovedThroughTheHud) {
  const RunResult r = Play(
      "0 play\n"
      "0.5 place archer 7 9\n"  // accepted: 300 -> 240
      "1 place archer 7 9\n"    // the same cells: refused
      "1.5 place wizard 4 9\n"  // accepted: -> 160
      "2 place mortar 12 6\n"   // covers the rock at (12, 7): refused
      "20 upgrade 7 9\n"
      "22 target 7 9 weakest\n"
      "23 target 7 9 weakest\n"  // already so: no press, the same line
      "25 remove 4 9\n"
      "26 upgrade 4 9\n");  // nothing stands there any more
  const std::vector<std::string> places = OfKind(r, "place");
  // Refused placements print a line too, so all four attempts appear, in the order of the script.
  ASSERT_EQ(places.size(), 4u);
  // The action is due in frame 30, and its outcome is reported one frame later: 31 / 60 = 0.517.
  EXPECT_EQ(
      places[0],
      R"({"t":0.517,"frame":31,"event":"place","tower":"archer","x":7,"y":9,"accepted":true})");
  EXPECT_NE(places[1].find(R"("accepted":false)"), std::string::npos);
  EXPECT_NE(places[2].find(R"("tower":"wizard","x":4,"y":9,"accepted":true)"), std::string::npos);
  EXPECT_NE(places[3].find(R"("tower":"mortar","x":12,"y":6,"accepted":false)"), std::string::npos);
  const std::vector<std::string> coins = OfKind(r, "coins");
  // There may be more coin lines than these two, from the later actions and from kills. Only the
  // first two are known to be the purchases.
  ASSERT_GE(coins.size(), 2u);
  // The level starts with 300 coins. The archer's 50 leaves 250, then the wizard's 80 leaves 170;
  // the refused placement between them prints no coin line.
  EXPECT_NE(coins[0].find(R"("coins":250,"change":-50)"), std::string::npos) << coins[0];
  EXPECT_NE(coins[1].find(R"("coins":170,"change":-80)"), std::string::npos) << coins[1];
  ASSERT_EQ(OfKind(r, "upgrade").size(), 1u);
  EXPECT_NE(OfKind(r, "upgrade")[0].find(R"("x":7,"y":9,"to":"ArcherTower2")"), std::string::npos);
  ASSERT_EQ(OfKind(r, "remove").size(), 1u);
  // Selling the wizard pays back 45 of the 80 it cost.
  EXPECT_NE(OfKind(r, "remove")[0].find(R"("x":4,"y":9,"refund":45)"), std::string::npos);
  const std::vector<std::string> targets = OfKind(r, "target");
  // The second request finds the mode already set and presses nothing, but it still gets its line.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_NE(targets[0].find(R"("event":"target","x":7,"y":9,"mode":"weakest"})"),
            std::string::npos)
      << targets[0];
  // The two lines differ in time and frame, so only the part from the event field on is compared.
  EXPECT_EQ(targets[1].substr(targets[1].find("\"event\"")),
            targets[0].substr(targets[0].find("\"event\"")));
  // The two refused placements do not count as failed actions: they were carried out and answered.
  // Only the upgrade of the empty cell was skipped.
  EXPECT_EQ(r.summary.failedActions, 1);
  EXPECT_NE(r.errors.find("script line 10 (upgrade at 26 s): no tower at that cell; skipped"),
            std::string::npos)
      << r.errors;
  EXPECT_GT(r.summary.killed, 0) << "the towers shoot";
}

// The level's coins after the line, and the change it reports.
std::pair<int, int> CoinsOf(const std::string& line) {
  // at() throws if the line lacks one of the keys, so a line of another kind fails the test
  // instead of passing as 0.
  const nlohmann::json j = nlohmann::json::parse(line);
  return {j.at("coins").get<int>(), j.at("change").get<int>()};
}

TEST(LevelRun, UndoTakesBackTowersAndUpgradesLatestFirstInFullUntilTheFirstEnemy) {
  // The test level's first enemy comes at 2 s.
  const RunResult r = Play(
      "0 play\n"
      "0.2 place archer 7 9\n"
      "0.4 place wizard 4 9\n"
      "0.6 upgrade 7 9\n"
      "0.8 undo\n"                // the upgrade: the archer stands at its first level again
      "1 undo\n"                  // the wizard
      "1.2 place mortar 4 9\n"    // its cells are free again
      "1.4 remove 4 9\n"          // sold: not for Undo to take back, nor paid in full
      "1.6 undo\n"                // the archer
      "1.8 undo\n"                // nothing is left
      "2.5 place archer 7 9\n"
      "3 undo\n"                  // the first enemy has come
      "3.5 remove 7 9\n");
  // Five undos are scripted and three succeed: the upgrade, the wizard and the first archer. The
  // other two find nothing to take back and print no line of this kind.
  const std::vector<std::string> undos = OfKind(r, "undo");
  ASSERT_EQ(undos.size(), 3u) << r.errors;
  EXPECT_NE(undos[0].find(R"("x":7,"y":9,"refund":)"), std::string::npos) << undos[0];
  // Undoing an upgrade names the tower that stands there again, while undoing a placement leaves
  // the name empty because the cell is free.
  EXPECT_NE(undos[0].find(R"("now":"ArcherTower1")"), std::string::npos) << undos[0];
  EXPECT_NE(undos[1].find(R"("x":4,"y":9,"refund":)"), std::string::npos) << undos[1];
  EXPECT_NE(undos[1].find(R"("now":"")"), std::string::npos) << undos[1];
  EXPECT_NE(undos[2].find(R"("x":7,"y":9,"refund":)"), std::string::npos) << undos[2];
  // Each undo pays back what its action cost, to the coin: the coin lines in pairs.
  const std::vector<std::string> coins = OfKind(r, "coins");
  // Ten actions move coins, and the indexes below follow their order: buy archer, buy wizard,
  // upgrade, undo the upgrade, undo the wizard, buy mortar, sell it, undo the archer, buy archer,
  // sell it.
  ASSERT_GE(coins.size(), 10u);
  // The prices are taken from the run's own purchase lines, with the sign turned, so the checks
  // below hold whatever the towers cost.
  const int archer = -CoinsOf(coins[0]).second, wizard = -CoinsOf(coins[1]).second,
            upgrade = -CoinsOf(coins[2]).second;
  // Each pair is the balance after the undo and the amount paid back. With an archer at 50 and a
  // wizard at 80, undoing the upgrade brings the balance back to 300 - 50 - 80 = 170.
  EXPECT_EQ(CoinsOf(coins[3]), std::make_pair(300 - archer - wizard, upgrade));
  EXPECT_EQ(CoinsOf(coins[4]), std::make_pair(300 - archer, wizard));
  const int mortar = -CoinsOf(coins[5]).second;
  const int sale = CoinsOf(coins[6]).second;
  EXPECT_GT(mortar, sale) << "a sale pays less than the price";
  // The archer is paid back in full, so only the loss on the mortar's sale is missing from the
  // 300. The sale itself was passed over, and the undo went on to the older placement.
  EXPECT_EQ(CoinsOf(coins[7]), std::make_pair(300 - mortar + sale, archer));
  // After the first enemy: no undo, the ordinary sale.
  EXPECT_EQ(CoinsOf(coins[8]).second, -archer);
  EXPECT_LT(CoinsOf(coins[9]).second, archer);
  // Only the two scripted sales print a remove line. An undone placement is reported as an undo
  // alone.
  ASSERT_EQ(OfKind(r, "remove").size(), 2u);
  EXPECT_EQ(r.summary.failedActions, 2);
  EXPECT_NE(r.errors.find("script line 10 (undo at 1.8 s): nothing to take back"),
            std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("script line 12 (undo at 3 s): nothing to take back"), std::string::npos)
      << r.errors;
}

TEST(LevelRun, AtTheForkAnUpgradeNamesItsBranchAndPaysItsPrice) {
  const RunResult r = Play(
      "0 play\n"
      "0.2 place archer 7 9\n"
      "0.4 upgrade 7 9 A\n"  // level 1: no fork
      "0.6 upgrade 7 9\n"
      "0.8 upgrade 7 9\n"
      "1 upgrade 7 9\n"      // level 3: which branch?
      "1.2 upgrade 7 9 B\n"  // 100 coins left: too few
      "40 upgrade 7 9 B\n"   // the kills have paid for it
      "41 upgrade 7 9 A\n"); // the branch ends the line
  const std::vector<std::string> upgrades = OfKind(r, "upgrade");
  // Three of the seven requests go through: the two plain ones at 0.6 and 0.8 s, and branch B at
  // 40 s.
  ASSERT_EQ(upgrades.size(), 3u) << r.errors;
  // The closing brace in the pattern matters: a plain upgrade must end after its target, without a
  // branch field.
  EXPECT_NE(upgrades[1].find(R"("to":"ArcherTower3"})"), std::string::npos) << upgrades[1];
  EXPECT_NE(upgrades[2].find(R"("x":7,"y":9,"to":"ArcherTower4B","branch":"B"})"),
            std::string::npos)
      << upgrades[2];
  // The branch's price, charged in the frame of its line.
  const std::string frame = upgrades[2].substr(0, upgrades[2].find(",\"event\""));
  // The prefix holds the time and the frame, so a coin line that begins with it belongs to the
  // upgrade's own frame. The branch costs 180, which is also why the try at 1.2 s with 100 coins
  // failed.
  bool charged = false;
  for (const std::string& c : OfKind(r, "coins")) {
    if (c.rfind(frame, 0) == 0) charged = CoinsOf(c).second == -180;
  }
  EXPECT_TRUE(charged) << frame;
  for (const char* why :
       {"script line 3 (upgrade at 0.4 s): the tower is at no fork of its line: it takes no branch",
        "script line 6 (upgrade at 1 s): the tower is at the fork of its line: say upgrade X Y A "
        "or upgrade X Y B",
        "script line 7 (upgrade at 1.2 s): the branch B button is disabled (too few coins)",
        "script line 9 (upgrade at 41 s): the tower is at no fork of its line"}) {
    EXPECT_NE(r.errors.find(why), std::string::npos) << why << "\n" << r.errors;
  }
  // The four messages above are the only failures, so the remaining upgrades and the placement
  // were carried out.
  EXPECT_EQ(r.summary.failedActions, 4);
}

// Sets up its own engine instead of calling Play, because it needs a mouse in the context and has
// to look at the panel, the selected tower and the pointer while the level still stands.
TEST(LevelRun, SelectOpensTheEditPanelAndHoverAndClickMoveAndPressTheMouse) {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/tests/fixtures/runner";
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), ReadSceneList(assets).scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  Input& input = engine.context().Own<Input>();
  // The height is needed to turn window pixels into screen ones: the hover at y 100 from the top
  // becomes 720 - 100 = 620 from the bottom.
  input.SetScreenSize(1280, 720);
  std::ostringstream out, err;
  LevelRun run(engine, out, err);
  // As a window does: the frame's pointers read after the run's turn, the edges cleared last.
  std::vector<std::int64_t> clicks;  // frames in which the left button went down
  // Notes each frame in which the button goes down, seen the way a component would see it, not
  // through the run's own output.
  engine.frameStart.push_back([&](Scene& scene) {
    if (input.GetMouseButtonDown(0)) clicks.push_back(scene.time().frameCount());
  });
  // Without this the press would never stop being new, and the one click would be counted again in
  // later frames.
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });
  ASSERT_EQ(run.Load("Level1"), "");
  const LevelScript script = LevelScript::Parse(
      "0 play\n0.5 place archer 7 9\n1 select 7 9\n1.5 click 640 200\n2 hover 300 100\n", "s");
  ASSERT_EQ(script.error, "");
  // The limit lies just after the last action at 2 s, so the run stops with the level loaded and
  // the panel still open for the checks.
  run.Run(script, 2.2);
  EXPECT_EQ(err.str(), "");
  const UIController& hud = *UIController::current;
  ASSERT_TRUE(hud.towerEditPanel);
  EXPECT_TRUE(hud.towerEditPanel->gameObject()->activeInHierarchy()) << "select opened it";
  // The cast gives null if nothing is selected or the selection is no tower, and the next check
  // stops the test before it is used.
  const auto* tower = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
  ASSERT_NE(tower, nullptr);
  // A tower ordered for cell 7 stands at 7.5.
  EXPECT_FLOAT_EQ(tower->transform().position().x, 7.5f);
  // Window pixels count from the top-left corner; the screen's from the bottom-left.
  EXPECT_EQ(input.mousePosition(), glm::vec2(300, 620));
  ASSERT_EQ(clicks.size(), 1u);
  // 1.5 s at 60 frames a second is frame 90, so the press is seen in the very frame the action is
  // due.
  EXPECT_EQ(clicks[0], 90) << "the click at 1.5 s";

  // Without a mouse the pointer's actions are skipped, and said so.
  std::ostringstream out2, err2;
  // This second engine is set up the same way except that its context gets no Input.
  Engine bare(CheckedLevelSource(MakeFileSceneSource(assets)), ReadSceneList(assets).scenes);
  RegisterAllComponents(bare.context());
  bare.context().Own<PreferenceStore>();
  LevelRun mouseless(bare, out2, err2);
  ASSERT_EQ(mouseless.Load("Level1"), "");
  mouseless.Run(LevelScript::Parse("0.5 hover 10 10\n", "s"), 1);
  EXPECT_NE(err2.str().find("script line 1 (hover at 0.5 s): this run has no mouse; skipped"),
            std::string::npos)
      << err2.str();
}

TEST(LevelRun, ARefusedPlacementNamesItsReasonAndAnAcceptedOneNone) {
  const RunResult r = Play(
      "0 play\n"
      "0.5 place archer 7 9\n"  // accepted
      "1 place archer 7 9\n"    // the same cells
      "1.5 place archer 9 9\n"  // on the main tower's own cell: no way left to it
      "2 place archer 0 0\n"    // outside the building area
      "2.5 place mortar 3 3\n"
      "3 place mortar 3 14\n"
      "3.5 place mortar 14 3\n"
      "4 place mortar 14 14\n"
      "4.5 place mortar 5 5\n");  // the coins have run out before here
  const std::vector<std::string> places = OfKind(r, "place");
  // Each attempt prints one line, accepted or not, so the indexes below follow the script.
  ASSERT_EQ(places.size(), 9u);
  EXPECT_EQ(places[0].find("reason"), std::string::npos) << places[0];
  EXPECT_NE(places[1].find(R"("accepted":false,"reason":"occupied"})"), std::string::npos)
      << places[1];
  EXPECT_NE(places[2].find(R"("accepted":false,"reason":"blocks"})"), std::string::npos)
      << places[2];
  EXPECT_NE(places[3].find(R"("accepted":false,"reason":"outside"})"), std::string::npos)
      << places[3];
  // The mortars before this one are there to use up the coins. Only the last attempt's reason is
  // checked, so it does not matter which of the others went through.
  EXPECT_NE(places.back().find(R"("accepted":false,"reason":"coins"})"), std::string::npos)
      << places.back();
}

TEST(LevelRun, TheSummarysTowerFiguresAddUpToTheDeathsAndTheirHealth) {
  const RunResult r = Play(
      "0 play\n"
      "0.2 place archer 7 9\n"
      "0.4 place wizard 11 12\n"
      "0.6 place mortar 9 13\n");
  // The summary is the last line printed, and it is itself a complete JSON object.
  const nlohmann::json summary = nlohmann::json::parse(r.lines.back());
  ASSERT_TRUE(summary.contains("towers")) << r.lines.back();
  int kills = 0;
  double damage = 0;
  for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
    // The summary is const, and reading a missing key of a const JSON object is undefined, so the
    // key must be checked first. The sorcerer is never built here but must be listed all the same.
    ASSERT_TRUE(summary["towers"].contains(kind)) << kind;
    kills += summary["towers"][kind]["kills"].get<int>();
    damage += summary["towers"][kind]["damage"].get<double>();
  }
  const std::vector<std::string> deaths = OfKind(r, "death");
  ASSERT_FALSE(deaths.empty());
  // Each death is credited to exactly one kind of tower. A kill counted twice, or for no tower,
  // would upset the sum.
  EXPECT_EQ(kills, static_cast<int>(deaths.size()));
  EXPECT_EQ(summary["killed"].get<int>(), kills);
  // Every killed enemy lost all its health to the towers: at least that much damage was dealt.
  std::map<int, std::string> kindOf;
  // A death is looked up by the enemy's id alone, so the spawn lines are read first to learn which
  // enemy had that id.
  for (const std::string& line : OfKind(r, "spawn")) {
    const nlohmann::json j = nlohmann::json::parse(line);
    kindOf[j["id"].get<int>()] = j["enemy"].get<std::string>();
  }
  double killedHealth = 0;
  // The run's engine is gone by now, so the templates are loaded into a context of their own. The
  // components are registered before the library reads templates made of them.
  Context scratch;
  RegisterAllComponents(scratch);
  TemplateLibrary& templates =
      TemplateLibrary::In(scratch, std::string(GK_SOURCE_DIR) + "/assets/templates");
  for (const std::string& line : deaths) {
    const std::string& kind = kindOf[nlohmann::json::parse(line)["id"].get<int>()];
    const TemplateLibrary::Lookup found = templates.Get(kind);
    ASSERT_EQ(found.error, "") << kind;
    // The prefab's health is what the enemy starts with, before any damage.
    killedHealth += found.prefab.root->GetComponent<Enemy>()->health;
  }
  // The damage may be larger, because enemies that were hit and still arrived count in it too. The
  // small margin allows for rounding in the printed figures.
  EXPECT_GE(damage + 1e-3, killedHealth);
  // Without this a sum of 0 would let the comparison above pass without testing anything.
  EXPECT_GT(killedHealth, 0);
}

TEST(LevelRun, AWellDefendedLevelIsWonAndItsRecordStored) {
  const RunResult r = Play(
      "0 play\n0.1 place archer 8 11\n0.2 place archer 11 8\n0.3 place archer 8 8\n0.4 place "
      "archer 11 11\n"
      "0.5 place archer 13 10\n20 place wizard 6 12\n30 upgrade 8 8\n40 upgrade 11 11\n50 place "
      "sorcerer 9 13\n");
  ASSERT_EQ(r.summary.result, "victory") << r.lines.back();
  ASSERT_EQ(OfKind(r, "victory").size(), 1u);
  const std::string won = OfKind(r, "victory")[0];
  EXPECT_NE(won.find("\"stars\":" + std::to_string(r.summary.stars)), std::string::npos);
  // Each enemy that appeared was either killed or got through, so none was left when the victory
  // was declared.
  EXPECT_EQ(r.summary.killed + r.summary.arrived, r.summary.spawned) << "the field is clear";
  // The store holds the record as exact JSON text under the level's name, so both the field order
  // and the missing spaces count here.
  EXPECT_EQ(r.record,
            R"({"starAmount":)" + std::to_string(r.summary.stars) + R"(,"isPassed":true})");
  EXPECT_NE(r.lines.back().find(R"("result":"victory")"), std::string::npos);
}

TEST(LevelRun, RetryReloadsTheLevelWithItsStartingCoinsAndWaves) {
  const RunResult r = Play("0 play\n0.5 place archer 8 8\n2 pause\n3 retry\n4 play\n");
  const std::vector<std::string> waves = OfKind(r, "wave");
  ASSERT_GE(waves.size(), 2u);
  EXPECT_NE(waves[0].find(R"("wave":1,"of":3)"), std::string::npos);
  // The frames count on across the reload, so play at 4 s gives frame 240. The wave number starts
  // at 1 again.
  EXPECT_NE(waves[1].find(R"("frame":240,"event":"wave","wave":1,"of":3)"), std::string::npos)
      << waves[1];
  EXPECT_EQ(r.summary.result, "defeat");
  EXPECT_EQ(r.summary.killed, 0) << "the tower went with the old scene";
  // The coins spent on the archer at 0.5 s are back, since the reload starts again with 300.
  EXPECT_EQ(r.summary.coins, 300);
  EXPECT_EQ(r.errors, "");
}

TEST(LevelRun, AnUnfinishedRunStopsAtItsTimeLimit) {
  // The run is cut off at 5 s, after the first enemy has appeared at 2 s but long before the
  // undefended level is lost.
  const RunResult r = Play("", 1, 5);
  EXPECT_EQ(r.summary.result, "unfinished");
  EXPECT_NE(r.lines.back().find(R"("result":"unfinished")"), std::string::npos);
}

}  // namespace
}  // namespace gk
