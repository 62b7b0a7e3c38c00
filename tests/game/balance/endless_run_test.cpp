// Endless on Level1 from its files with the built-in players: the waves go on past the level's
// own, the next wave answers the defence that was built, and a seeded run repeats itself.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/level/enemy_factory.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

struct EndlessRun {
  LevelRunSummary summary;
  std::string out;
  int levelWaves = 0;                             // Level1's own waves
  std::map<int, std::map<std::string, int>> made;  // wave number -> enemies spawned by kind
};

// Plays Level1 in Endless with `player` until the keep falls or wave `untilWave` has begun
// (0: the level's own waves and two more).
EndlessRun PlayEndless(const std::string& player, int untilWave, std::uint64_t seed = 1) {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(seed);
  RegisterAllComponents(c);
  auto& store = c.Own<PreferenceStore>();
  std::string error;
  std::unique_ptr<Bot> bot = Bot::Make(player, error);
  EXPECT_TRUE(bot) << error;
  std::ostringstream out, err;
  EndlessRun r;
  LevelRun run(engine, out, err);
  EXPECT_EQ(run.Load("Level1"), "");
  r.levelWaves = static_cast<int>(EnemyFactory::current->waves.size());
  if (untilWave == 0) untilWave = r.levelWaves + 2;
  run.SetEndless(true);
  run.SetPlayerPressesPlay(bot->PressesPlay());
  LevelEvents& events = *LevelEvents::Of(c);
  run.Begin({}, [&](int frame) { return bot->Next(*engine.activeScene(), frame); });
  auto spawned = events.onSpawn;
  events.onSpawn = [&](const GameObject& copy, const std::string& name, glm::vec3 at) {
    ++r.made[EnemyFactory::current->waveCounter + 1][name];
    spawned(copy, name, at);
  };
  HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
  while (!run.ended() && run.frame() < 60 * 20000 &&
         EnemyFactory::current->waveCounter + 1 < untilWave) {
    run.BeforeFrame();
    if (run.ended()) break;
    driver.RunFrames(1);
    run.AfterFrame();
  }
  r.summary = run.Finish();
  EXPECT_EQ(store.GetInt("endless:Level1"), r.summary.wave) << "the best wave is stored";
  r.out = out.str();
  EXPECT_EQ(err.str(), "");
  return r;
}

TEST(Endless, Level1RunsThirtyWavesWithTheGreedyPlayerAndRepeatsItself) {
  const EndlessRun r = PlayEndless("greedy", 30);
  EXPECT_EQ(r.summary.failedActions, 0);
  EXPECT_NE(r.summary.result, "victory");
  if (r.summary.result == "defeat") {
    EXPECT_GT(r.summary.wave, r.levelWaves) << "the waves kept coming until the keep fell";
  } else {
    EXPECT_EQ(r.summary.wave, 30);
  }
  EXPECT_NE(r.out.find("\"endless\":true,\"wave\":" + std::to_string(r.summary.wave)),
            std::string::npos);
  EXPECT_EQ(PlayEndless("greedy", 30).out, r.out) << "the same seed plays the same";
}

TEST(Endless, TheWaveAfterTheLevelsOwnAnswersTheDefenceBuilt) {
  // Archers meet the better armoured Orcs; mortars the faster Goblins.
  const EndlessRun archers = PlayEndless("archers", 0);
  const EndlessRun mortars = PlayEndless("mortars", 0);
  ASSERT_EQ(archers.summary.wave, archers.levelWaves + 2) << "the keep fell first";
  ASSERT_EQ(mortars.summary.wave, mortars.levelWaves + 2) << "the keep fell first";
  const int next = archers.levelWaves + 1;
  const auto& a = archers.made.at(next);
  const auto& m = mortars.made.at(next);
  EXPECT_NE(a, m);
  EXPECT_GT(a.count("Orc") ? a.at("Orc") : 0, m.count("Orc") ? m.at("Orc") : 0);
  EXPECT_GT(m.count("Goblin") ? m.at("Goblin") : 0, a.count("Goblin") ? a.at("Goblin") : 0);
}

}  // namespace
}  // namespace gk
