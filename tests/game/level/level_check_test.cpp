// Level checks: a level that cannot run is refused at load with a message naming the place.
#include <gtest/gtest.h>

#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "game/level/test_level.h"
#include "game/register_components.h"

namespace gk::testing {
namespace {

// Each row spoils a fresh TestLevel in one way, loads it and looks for the expected text in the
// error that comes back. The two levels at the end lie just inside the spawn circle rule and must
// load with an empty error, so a check that refused everything would fail here too.
TEST(LevelCheck, RefusesLevelsThatCannotRunAndNamesTheField) {
  struct Case {
    const char* what;
    // Runs on the row's own level before LoadError, so the damage is in place when the checks see
    // it.
    std::function<void(TestLevel&)> spoil;
    // Only a part of the error has to match, so a row may give the whole text or just the field
    // and its rule.
    const char* message;
  };
  const Case cases[] = {
      {"no waves", [](TestLevel& l) { l.waves.clear(); },
       "TestLevel: object \"EnemyFactory\", component \"EnemyFactory\", field \"waves\": a level "
       "needs at "
       "least one wave"},
      {"group without template",
       [](TestLevel& l) { l.waves = {TestLevel::MakeWave({TestLevel::Group(Prefab{}, 1, 1)}, 0)}; },
       "TestLevel: object \"EnemyFactory\", component \"EnemyFactory\", field "
       "\"waves[0].enemyList[0].enemy\": "
       "expected an enemy template"},
      {"negative delay",
       [](TestLevel& l) {
         // The third argument of Group becomes timeBetween, so -2 is the one bad value; the
         // template and the count of 1 stay valid.
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, -2)}, 0)};
       },
       "field \"waves[0].enemyList[0].timeBetween\": expected 0 or more seconds"},
      {"template that is no enemy",
       [](TestLevel& l) {
         // The prefab is taken straight from a plain template root instead of EnemyTemplate, so
         // the group does have a template, but one without the enemy components.
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(TemplateLibrary::PrefabOf(l.templates().Root("Rock")), 1, 1)}, 0)};
       },
       "template \"Rock\" needs an Enemy and a PathFinder on its root"},
      {"spawn circle off the grid",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         // With the tower in the middle of 21 cells there are 10 on each side, so 11 is the first
         // whole radius that leaves the grid.
         l.respDistance = 11;
       },
       "field \"respDistance\": the spawn circle of radius 11.000000 around the main tower leaves "
       "the 21 x 21 grid"},
      {"empty last wave",
       [](TestLevel& l) {
         // The first wave is valid and the empty one comes second, so the error has to name
         // waves[1].
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0),
                    TestLevel::MakeWave({}, 0)};
       },
       "component \"EnemyFactory\", field \"waves[1].enemyList\": the last wave needs at least "
       "one group of enemies"},
      {"wave counter past the waves",
       [](TestLevel& l) {
         // The counter is set through the extra hook, which gets the scene and so can reach the
         // built component. The level keeps its default single wave, so index 1 is the first one
         // past the end.
         l.extra = [](Scene& s) {
           s.Find("EnemyFactory")->GetComponent<EnemyFactory>()->waveCounter = 1;
         };
       },
       "field \"waveCounter\": expected the index of a wave, 0 to 0, got 1"},
      {"negative wave counter",
       [](TestLevel& l) {
         // The same range seen from below: -1 must be refused and printed with its sign.
         l.extra = [](Scene& s) {
           s.Find("EnemyFactory")->GetComponent<EnemyFactory>()->waveCounter = -1;
         };
       },
       "field \"waveCounter\": expected the index of a wave, 0 to 0, got -1"},
      {"coins below 0", [](TestLevel& l) { l.startCoins = -1; },
       "TestLevel: object \"GameManager\", component \"GameManager\", field \"coins\": "
       "expected starting coins of 0 or more, got -1"},
      {"enemy that stands still",
       [](TestLevel& l) {
         // Zero is the boundary of a rule that asks for more than 0. The expected text leads from
         // the group in the wave to the template's own component and field.
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(l.EnemyTemplate("Statue", {.velocity = 0}), 1, 1)}, 0)};
       },
       "field \"waves[0].enemyList[0].enemy\": template \"Statue\", component \"Enemy\", field "
       "\"velocity\": expected a walking speed above 0, got 0"},
      {"enemy walking backwards",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(l.EnemyTemplate("Back", {.velocity = -2}), 1, 1)}, 0)};
       },
       "field \"velocity\": expected a walking speed above 0, got -2"},
      {"spawn arc the wrong way round",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         // From 90 to 45 breaks from < to. An arc that runs from 90 degrees through 0 on to 45 has
         // to be written as 90 to 405, which fits the limit of 90 + 360 = 450.
         l.spawnArc = {90, 45};
       },
       "field \"spawnArc\": expected whole degrees [from, to] with from < to <= from + 360"},
      {"spawn arc off the grid where the circle would be too",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         l.respDistance = 11;
         // Both ends reach only 11 * cos(30) = 9.5 cells along x, but at 0 degrees, between them,
         // the arc reaches the full 11. A check of the end points alone would miss it.
         l.spawnArc = {-30, 30};  // its +x extreme leaves the grid
       },
       "field \"respDistance\": the spawn circle of radius 11.000000"},
      {"dead tower",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         l.towerHealth = 0;
       },
       "object \"MainTower\", component \"MainTower\", field \"health\": expected a starting "
       "health above 0"},
  };
  for (const Case& c : cases) {
    // A new level for each row keeps one row's damage out of the next.
    TestLevel level;
    c.spoil(level);
    const std::string error = level.LoadError();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // A refused load must leave no active scene, not merely report an error.
    EXPECT_EQ(level.engine().activeScene(), nullptr) << c.what << ": nothing half-loaded runs";
  }
  TestLevel sound;
  sound.waves = {TestLevel::MakeWave({TestLevel::Group(sound.EnemyTemplate("E"), 1, 1)}, 0)};
  sound.respDistance = 10;  // exactly to the grid's edge cells
  EXPECT_EQ(sound.LoadError(), "");
  TestLevel arc;  // a circle off the grid whose arc stays on it
  arc.waves = {TestLevel::MakeWave({TestLevel::Group(arc.EnemyTemplate("E"), 1, 1)}, 0)};
  arc.respDistance = 11;
  // At 30 degrees x is 11 * cos(30) = 9.5, at 60 degrees z is the same, and in between both are
  // smaller, so the arc stays within the 10 cells that the level above reaches.
  arc.spawnArc = {30, 60};
  EXPECT_EQ(arc.LoadError(), "");
}

// These levels come from fixture files, so the error must also lead to the file and, where the
// expected text has one, the object's id.
TEST(LevelCheck, BrokenLevelFilesAreRefusedWithTheFileObjectAndField) {
  struct Case {
    const char* scene;
    // The file named need not be the scene's own: StillWalker is refused with a message about
    // Statue.json, where the bad velocity stands.
    const char* message;
  };
  const Case cases[] = {
      {"NoWaves",
       "NoWaves.json: object \"EnemyFactory\" (id \"factory\"), component \"EnemyFactory\": field "
       "\"waves\": a level needs at least one wave"},
      {"BadDelay",
       "BadDelay.json: object \"EnemyFactory\" (id \"factory\"), component \"EnemyFactory\", field "
       "\"waves[0].enemyList[0].timeBetween\": expected a number, got \"soon\""},
      {"NotAnEnemy",
       "field \"waves[0].enemyList[0].enemy\": template \"Rock\" needs an Enemy and a PathFinder"},
      {"StillWalker",
       "Statue.json: object \"Statue\", component \"Enemy\": field \"velocity\": expected a "
       "walking speed above 0, got 0"},
  };
  for (const Case& c : cases) {
    // The path is built from the source folder, so the result does not depend on the directory the
    // tests are started from.
    Engine engine(MakeFileSceneSource(std::string(GK_SOURCE_DIR) + "/tests/fixtures/level"),
                  {c.scene});
    RegisterGameComponents(engine.context());
    const std::string error = engine.scenes().LoadNow(c.scene);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(engine.activeScene(), nullptr);
  }
}

// The source is wrapped in CheckedLevelSource here, unlike in the test above, and the message
// starts with the level's name. The corner's x of 12 lies beyond a grid 10 cells wide, while its z
// of 8 still fits.
TEST(LevelCheck, ALevelFileWhoseBuildingRectangleLeavesTheGridIsRefusedNamingIt) {
  const std::string folder = std::string(GK_SOURCE_DIR) + "/tests/fixtures/level";
  Engine engine(CheckedLevelSource(MakeFileSceneSource(folder)), {"AreaOffGrid"});
  RegisterGameComponents(engine.context());
  const std::string error = engine.scenes().LoadNow("AreaOffGrid");
  EXPECT_NE(error.find("AreaOffGrid: object \"BuildArea\", component \"RestrictedArea\", field "
                       "\"pointB\": (12, 0, 8) lets towers stand outside the 10 x 10 grid"),
            std::string::npos)
      << error;
  EXPECT_EQ(engine.activeScene(), nullptr);
}

}  // namespace
}  // namespace gk::testing
