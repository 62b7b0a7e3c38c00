// The built-in players on Level1 from its files: the greedy player wins across seeds, repeats
// itself with one seed, and everything on the field afterwards came from its own event lines;
// the paced player keeps a person's pace.
#include "game/autoplay/bot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/level_run.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk {
namespace {

struct BotRun {
  std::string out;
  std::string errors;
  LevelRunSummary summary;
  int standing = 0;  // towers on the field at the end
};

BotRun PlayLevel1(std::uint64_t seed, const std::string& player = "greedy") {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  EXPECT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(seed);
  RegisterAllComponents(c);
  c.Own<PreferenceStore>();
  std::string error;
  std::unique_ptr<Bot> bot = Bot::Make(player, error);
  EXPECT_TRUE(bot) << error;
  std::ostringstream out, err;
  BotRun r;
  LevelRun run(engine, out, err);
  EXPECT_EQ(run.Load("Level1"), "");
  r.summary = run.Run({}, 300, [&](int frame) -> std::optional<ScriptAction> {
    return bot->Next(*engine.activeScene(), frame);
  });
  for (const Tower* t : engine.activeScene()->FindObjectsOfType<Tower>()) r.standing += t->isStand;
  r.out = out.str();
  r.errors = err.str();
  return r;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GreedyBot, WinsLevel1AcrossSeedsThroughItsOwnActionsAndRepeatsItself) {
  std::vector<std::string> outs;
  for (const std::uint64_t seed : {1u, 2u, 42u}) {
    SCOPED_TRACE(seed);
    const BotRun r = PlayLevel1(seed);
    outs.push_back(r.out);
    EXPECT_EQ(r.summary.result, "victory");
    EXPECT_GE(r.summary.stars, 2);
    EXPECT_EQ(r.summary.failedActions, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // Every tower standing was an accepted drop: nothing reached the field another way.
    EXPECT_EQ(r.standing, Count(r.out, R"("event":"place")") - Count(r.out, R"("accepted":false)"));
    EXPECT_GE(Count(r.out, R"("tower":"archer")"), 1);
    EXPECT_GE(Count(r.out, R"("tower":"wizard")"), 1) << "the kinds are spread";
    EXPECT_GE(Count(r.out, R"("event":"upgrade")"), 1);
    // Coins never go below zero.
    EXPECT_EQ(Count(r.out, R"("coins":-)"), 0);
  }
  // The same seed, in the same process after other runs, gives the same lines; another seed
  // gives others.
  EXPECT_EQ(PlayLevel1(1).out, outs[0]);
  EXPECT_NE(outs[0], outs[1]) << "the seed reaches the run";
}

TEST(GreedyBot, UnknownNamesAreRefusedWithTheKnownOnes) {
  std::string error;
  EXPECT_EQ(Bot::Make("clever", error), nullptr);
  EXPECT_NE(error.find("\"clever\""), std::string::npos) << error;
  EXPECT_NE(error.find("greedy"), std::string::npos) << error;
}

// A person's pace: nothing in the first 3 s, then an action at most every 2 s; it still wins.
TEST(PacedBot, ActsNoSoonerThanAPersonWouldAndWinsLevel1) {
  const BotRun r = PlayLevel1(3, "paced");
  EXPECT_EQ(r.summary.result, "victory");
  EXPECT_EQ(r.errors, "");
  std::vector<int> frames;  // of the drops and upgrades, each a few frames after its action
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"("event":"place")") == std::string::npos &&
        line.find(R"("event":"upgrade")") == std::string::npos) {
      continue;
    }
    frames.push_back(std::stoi(line.substr(line.find(R"("frame":)") + 8)));
  }
  ASSERT_GE(frames.size(), 4u);
  EXPECT_GE(frames.front(), PacedBot::kFirstAction);
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_GE(frames[i] - frames[i - 1], PacedBot::kActionEvery - 5) << "action " << i;
  EXPECT_EQ(r.standing, Count(r.out, R"("event":"place")") - Count(r.out, R"("accepted":false)"));
}

}  // namespace
}  // namespace gk
