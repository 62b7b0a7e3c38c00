// The game's level files: each loads through the level checks, grows on the one before it,
// ends in defeat when nobody builds, and opens from its button on the menu once the stars
// pay for it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "game/battlefield/graph_builder.h"
#include "game/campaign/levels_controller.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/autoplay/level_run.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

TEST(LevelFiles, EachLevelLoadsGrowsOnTheOneBeforeAndIsLostWithoutTowers) {
  struct Case {
    const char* level;
    int gridSide;
    int waves;
    int coins;
    std::set<std::string> enemies;
  };
  const Case cases[] = {
      {"Level1", 20, 3, 300, {"Goblin", "Orc"}},
      {"Level2", 26, 5, 420, {"Goblin", "Orc", "Wolf"}},
      {"Level3", 30, 6, 450, {"Goblin", "Orc", "Wolf", "Troll"}},
  };
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  EXPECT_EQ(list.scenes, (std::vector<std::string>{"MainMenu", "Level1", "Level2", "Level3"}));
  for (const Case& c : cases) {
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    engine.context().random().Seed(7);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    std::ostringstream out, err;
    LevelRun run(engine, out, err);
    ASSERT_EQ(run.Load(c.level), "") << c.level;
    const Scene& scene = *engine.activeScene();
    const auto* grid = scene.FindObjectOfType<GraphBuilder>();
    ASSERT_NE(grid, nullptr) << c.level;
    EXPECT_EQ(grid->gridSize.x, c.gridSide) << c.level;
    EXPECT_EQ(grid->gridSize.y, c.gridSide) << c.level;
    const auto* factory = scene.FindObjectOfType<EnemyFactory>();
    ASSERT_EQ(static_cast<int>(factory->waves.size()), c.waves) << c.level;
    std::set<std::string> kinds;
    for (const Wave& wave : factory->waves) {
      for (const EnemyWave& group : wave.enemyList) kinds.insert(group.enemy.name);
    }
    EXPECT_EQ(kinds, c.enemies) << c.level;
    EXPECT_EQ(scene.FindObjectOfType<GameManager>()->coins, c.coins) << c.level;

    const LevelRunSummary summary = run.Run(LevelScript::Parse("", "script"), 900);
    EXPECT_EQ(summary.result, "defeat") << c.level;
    EXPECT_EQ(summary.killed, 0) << c.level;
    EXPECT_EQ(err.str(), "") << c.level;
  }
}

TEST(LevelFiles, TheRiverOfLevel2IsCrossedOnlyByTheBridge) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level2"), "");
  HeadlessDriver(engine).RunFrames(2);
  const BoolGrid& map = GraphBuilder::obstaclesMap;
  for (int z : {14, 15}) {
    std::vector<int> open;
    for (int x = 0; x < 26; ++x) {
      if (!map.Get(x, z)) open.push_back(x);
    }
    EXPECT_EQ(open, (std::vector<int>{12, 13, 14})) << "row " << z;
  }
}

TEST(LevelFiles, TheMenuOpensLevel2AndLevel3OnceTheStarsPayForThem) {
  struct Case {
    const char* level;
    const char* level1Record;
    const char* level2Record;  // nullptr: none
    bool opens;
  };
  const Case cases[] = {
      {"Level2", nullptr, nullptr, false},
      {"Level2", R"({"starAmount":2,"isPassed":true})", nullptr, true},
      {"Level3", R"({"starAmount":3,"isPassed":true})", nullptr, false},
      {"Level3", R"({"starAmount":3,"isPassed":true})", R"({"starAmount":2,"isPassed":true})",
       true},
  };
  const SceneList list = ReadSceneList(kAssets);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + (c.opens ? " paid for" : " locked"));
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    engine.scenes().SetStagedSource(MakeStagedFileSceneSource(kAssets));
    PreferenceStore& prefs = engine.context().Own<PreferenceStore>();
    if (c.level1Record) prefs.SetString("Level1", c.level1Record);
    if (c.level2Record) prefs.SetString("Level2", c.level2Record);
    ASSERT_EQ(engine.scenes().LoadNow("MainMenu"), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    Scene& menu = *engine.activeScene();
    auto* button = menu.Find(std::string("MainPanel/Level_") + c.level)->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->interactable, c.opens);
    if (!c.opens) continue;
    button->Press();
    EXPECT_EQ(menu.FindObjectOfType<LevelsController>()->selectedLvlId, c.level);
    menu.Find("MainPanel/bottomBar/playButton")->GetComponent<Button>()->Press();
    EXPECT_TRUE(driver.RunUntil([&] { return engine.scenes().activeName() == c.level; }, 600))
        << engine.scenes().lastError();
    EXPECT_EQ(CheckLevel(*engine.activeScene()), "");
  }
}

}  // namespace
}  // namespace gk
