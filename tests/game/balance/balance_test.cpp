// The campaign's balance, played by the built-in paced player from a person's seat (Play once
// the start card is read, a screen of 1280 x 720 whose view it pans to reach a spot, a
// person's pace: nothing in the first 3 s, an action at most every 2 s) on every level over a
// spread of seeds: it wins every level with at least one star, on all but at most one of 25
// seeds, but not three stars everywhere, and with every upgrade of the shop bought it does
// better. And the upgrades change what happens: the same level, seed and
// script give other event lines with all twenty bought than with none.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/display.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/campaign/progress_keys.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr const char* kAllBought[] = {
    R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":true,"towerType":0})",
    R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":true,"towerType":1})",
    R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":true,"towerType":2})",
    R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":true,"towerType":3})"};

struct Played {
  LevelRunSummary summary;
  std::string lines;
  std::string errors;
};

// One run of `level` with the paced player (or, with a script, without a player) in a store
// holding every upgrade or none.
Played Play(const std::string& level, std::uint64_t seed, bool upgrades,
            const std::string& script = "") {
  const SceneList list = ReadSceneList(kAssets);
  EXPECT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(seed);
  RegisterAllComponents(c);
  Display::Of(c).width = 1280;
  Display::Of(c).height = 720;
  PreferenceStore& prefs = c.Own<PreferenceStore>();
  if (upgrades) {
    const char* keys[] = {kArcherUpgradesKey, kWizardUpgradesKey, kMortarUpgradesKey,
                          kSorcererUpgradesKey};
    for (int k = 0; k < 4; ++k) prefs.SetString(keys[k], kAllBought[k]);
  }
  std::string error;
  std::unique_ptr<Bot> bot = script.empty() ? Bot::Make("paced", error) : nullptr;
  std::ostringstream out, err;
  Played p;
  LevelRun run(engine, out, err);
  EXPECT_EQ(run.Load(level), "");
  LevelRun::Player player;
  if (bot) {
    player = [&](int frame) -> std::optional<ScriptAction> {
      return bot->Next(*engine.activeScene(), frame);
    };
    run.SetPlayerPressesPlay(bot->PressesPlay());  // as a person, once the card is read
  }
  p.summary = run.Run(LevelScript::Parse(script, "script"), 900, player);
  p.lines = out.str();
  p.errors = err.str();
  return p;
}

TEST(Balance, ThePacedPlayerWinsEveryLevelAndTheUpgradesHelp) {
  int starsWithout = 0, starsWith = 0, threeStarLevels = 0, arrivedWithout = 0, arrivedWith = 0;
  for (int l = 1; l <= 8; ++l) {
    const std::string level = "Level" + std::to_string(l);
    bool alwaysThree = true;
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(level + " seed " + std::to_string(seed));
      const Played plain = Play(level, seed, false);
      EXPECT_EQ(plain.summary.result, "victory");
      EXPECT_GE(plain.summary.stars, 1);
      EXPECT_EQ(plain.errors, "");
      // Every level lasts 3 to 8 minutes of game time.
      EXPECT_GE(plain.summary.t, 180);
      EXPECT_LE(plain.summary.t, 480);
      alwaysThree = alwaysThree && plain.summary.stars == 3;
      starsWithout += plain.summary.stars;
      arrivedWithout += plain.summary.arrived;
      const Played upgraded = Play(level, seed, true);
      EXPECT_EQ(upgraded.summary.result, "victory");
      starsWith += upgraded.summary.stars;
      arrivedWith += upgraded.summary.arrived;
    }
    threeStarLevels += alwaysThree;
  }
  EXPECT_LT(threeStarLevels, 8) << "not three stars everywhere";
  EXPECT_GT(starsWith, starsWithout) << "the upgrades help";
  EXPECT_LT(arrivedWith, arrivedWithout);
}

// Each level on its own, so the levels run side by side.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, ThePacedPlayerWinsOnAllButAtMostOneOfTwentyFiveSeeds) {
  const std::string level = "Level" + std::to_string(GetParam());
  int won = 0;
  std::string lost;
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    const Played p = Play(level, seed, false);
    EXPECT_EQ(p.errors, "") << "seed " << seed;
    if (p.summary.result == "victory" && p.summary.stars >= 1) {
      ++won;
    } else {
      lost += " " + std::to_string(seed);
    }
  }
  EXPECT_GE(won, 24) << level << " lost with seeds" << lost;
}

INSTANTIATE_TEST_SUITE_P(Balance, EveryLevel, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

TEST(Balance, AllUpgradesBoughtChangeTheEventsOfTheSameScript) {
  const std::string script =
      "0 play\n0.5 place archer 8 5\n1 place wizard 5 5\n1.5 place mortar 11 5\n"
      "2 place sorcerer 5 8\n";
  const Played none = Play("Level1", 5, false, script);
  const Played all = Play("Level1", 5, true, script);
  EXPECT_EQ(none.summary.failedActions, 0) << none.errors;
  EXPECT_EQ(all.summary.failedActions, 0) << all.errors;
  EXPECT_NE(none.lines, all.lines);
  EXPECT_GE(all.summary.killed, none.summary.killed);
}

}  // namespace
}  // namespace gk
