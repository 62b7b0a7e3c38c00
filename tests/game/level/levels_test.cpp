// The campaign's level files: each loads through the level checks, is a field of its own that
// grows with the campaign, lets its enemies in outside the building rectangle after a build
// period, ends in defeat when nobody builds, and opens from its button on the menu once the
// stars pay for it.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <set>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/restricted_area.h"
#include "game/campaign/levels_controller.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

TEST(LevelFiles, EachLevelIsAFieldOfItsOwnAndIsLostWithoutTowers) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  ASSERT_EQ(list.scenes.size(), 9u) << "the menu and eight levels";
  std::set<std::string> titles;
  int lastSide = 0;
  for (std::size_t i = 1; i < list.scenes.size(); ++i) {
    const std::string level = list.scenes[i];
    SCOPED_TRACE(level);
    EXPECT_EQ(level, "Level" + std::to_string(i));
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    engine.context().random().Seed(7);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    std::ostringstream out, err;
    LevelRun run(engine, out, err);
    ASSERT_EQ(run.Load(level), "");
    const Scene& scene = *engine.activeScene();
    const auto* grid = scene.FindObjectOfType<GraphBuilder>();
    ASSERT_NE(grid, nullptr);
    const int side = grid->gridSize.x;
    EXPECT_EQ(grid->gridSize.y, side);
    EXPECT_GE(side, 16);
    EXPECT_LE(side, 40);
    EXPECT_GE(side, lastSide) << "the fields grow with the campaign";
    lastSide = side;
    const auto* gm = scene.FindObjectOfType<GameManager>();
    EXPECT_TRUE(titles.insert(gm->title).second) << "a name of its own: " << gm->title;
    const auto* factory = scene.FindObjectOfType<EnemyFactory>();
    EXPECT_GE(factory->waves.size(), 6u);
    EXPECT_LE(factory->waves.size(), 15u);
    EXPECT_GE(factory->buildPeriod, 15);
    // Enemies enter outside the building rectangle: no point of the spawn arc lies in it.
    const auto* area = scene.FindObjectOfType<RestrictedArea>();
    const glm::vec3 keep = factory->target->transform().position();
    for (int d = static_cast<int>(factory->spawnArc.x); d < static_cast<int>(factory->spawnArc.y);
         ++d) {
      const float t = glm::radians(static_cast<float>(d));
      const float x = keep.x + factory->respDistance * std::cos(t);
      const float z = keep.z + factory->respDistance * std::sin(t);
      const bool inside = x >= area->pointA.x - 0.5f && x <= area->pointB.x + 0.5f &&
                          z >= area->pointA.z - 0.5f && z <= area->pointB.z + 0.5f;
      EXPECT_FALSE(inside) << "spawn point at " << d << " degrees";
    }

    const LevelRunSummary summary = run.Run(LevelScript::Parse("", "script"), 900);
    EXPECT_EQ(summary.result, "defeat");
    EXPECT_EQ(summary.killed, 0);
    EXPECT_EQ(err.str(), "");
  }
}

TEST(LevelFiles, TheBrookOfLevel2IsCrossedOnlyByTheBridge) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level2"), "");
  HeadlessDriver(engine).RunFrames(2);
  const BoolGrid& map = GraphBuilder::obstaclesMap;
  std::vector<int> open;
  for (int x = 0; x < map.width(); ++x) {
    if (!map.Get(x, 12)) open.push_back(x);
  }
  EXPECT_EQ(open, (std::vector<int>{10, 11})) << "the brook's middle row";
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
      {"Level3", R"({"starAmount":2,"isPassed":true})", nullptr, false},
      {"Level3", R"({"starAmount":2,"isPassed":true})", R"({"starAmount":1,"isPassed":true})",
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

TEST(LevelFiles, TheVictoryPanelLeadsOnToTheNextLevelOnceTheStoredStarsOpenIt) {
  struct Case {
    const char* level;
    float health;              // the main tower's share at the victory: 1 rates 3 stars
    const char* level1Record;  // nullptr: none
    const char* next;          // the level the panel leads to; "" for no button
  };
  const Case cases[] = {
      // This win's own stars open the next level: the record is stored before the look-up.
      {"Level1", 1.0f, nullptr, "Level2"},
      {"Level1", 0.2f, nullptr, ""},  // one star; Level2 asks two
      // A poorer replay keeps the best rating, which still opens it.
      {"Level1", 0.2f, R"({"starAmount":3,"isPassed":true})", "Level2"},
      {"Level2", 0.2f, R"({"starAmount":2,"isPassed":true})", "Level3"},  // 2 + 1 of 3
      {"Level8", 1.0f, nullptr, ""},  // the campaign's last level
  };
  const SceneList list = ReadSceneList(kAssets);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " won at " + std::to_string(c.health));
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    PreferenceStore& prefs = engine.context().Own<PreferenceStore>();
    if (c.level1Record) prefs.SetString("Level1", c.level1Record);
    std::ostringstream out, err;
    LevelRun run(engine, out, err);
    ASSERT_EQ(run.Load(c.level), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    MainTower::current->health = MainTower::current->startHealth * c.health;
    GameManager::current->Victory();
    driver.RunFrames(1);
    EXPECT_EQ(GameManager::current->NextLevel(), c.next);
    // The button is there for a player exactly when it leads somewhere, and it goes there.
    EXPECT_EQ(run.Press("NextLevel"), *c.next != '\0');
    if (*c.next == '\0') continue;
    EXPECT_TRUE(driver.RunUntil([&] { return engine.scenes().activeName() == c.next; }, 10))
        << engine.scenes().lastError();
    EXPECT_EQ(err.str(), "");
  }
}

}  // namespace
}  // namespace gk
