// Level checks: a level that cannot run is refused at load with a message naming the place.
#include <gtest/gtest.h>

#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"
#include "game/level/test_level.h"
#include "game/register_components.h"

namespace gk::testing {
namespace {

// Loads the fixture level Sound.json with `edits` applied (a JSON pointer and the value put
// there; a pointer ending in "/-" appends to a list) the way a level file is loaded, checks
// included: the first refusal, or "".
std::string LoadSoundLevelWith(const std::vector<std::pair<std::string, Json>>& edits) {
  // The fixture is read afresh on each call, so one case's edits never reach the next.
  const std::string folder = std::string(GK_SOURCE_DIR) + "/tests/fixtures/level";
  const TextFile file = ReadTextFile(folder + "/scenes/Sound.json");
  Json document = ParseJsonText(file.text, "Sound.json").value;
  // Edits run in list order. Indexing by pointer creates a member the object lacks, so an edit can
  // add a field the fixture leaves out. With "/objects/-" each edit grows the list by one, which
  // is how four obstacles are added in a row.
  for (const auto& [pointer, value] : edits) document[Json::json_pointer(pointer)] = value;
  // The context is declared first because the template library, the loader and the scene are all
  // built on it; being destroyed in reverse order, they go before it does.
  Context context;
  RegisterGameComponents(context);
  gk::TemplateLibrary templates(context, folder + "/templates");
  SceneLoader loader(context, &templates);
  ObjectsBuild built = loader.BuildScene(document, "Sound.json");
  // Refusals come from two stages, and the start of the message tells them apart. Errors found
  // while building name the file, as in "Sound.json: object ...", and return here before any scene
  // exists.
  if (!built.error.empty()) return built.error;
  Scene scene(context, "Sound", 0);
  // The built roots are moved into the scene, which owns them from here on. CheckLevel needs them
  // all in place, because it judges objects against each other: routes, a second grid, a spawn
  // point on the tower.
  for (auto& root : built.roots) scene.AdoptRoot(std::move(root));
  // Messages of this second stage begin with the scene's name, "Sound: ...", without ".json".
  return CheckLevel(scene);
}

// Makes the JSON of an object standing at (x, 0, z), so At(8, 4) lands in cell (8, 4). Without a
// component it is a bare position, which is enough for a child of the static obstacles; with
// "Obstacle" it blocks its cell as a root object of its own.
Json At(float x, float z, const char* component = nullptr) {
  Json object = {{"position", {x, 0, z}}};
  // Json::array says outright that "components" is a list, since bare nested braces may be read as
  // an object or an array depending on what they hold.
  if (component) object["components"] = Json::array({{{"type", component}}});
  return object;
}

// Levels that would load and then hang, never end or end at once are refused when they load.
TEST(LevelCheck, RefusesLevelsThatCouldNeverEndAndNamesWhere) {
  // The unedited fixture has to pass first; otherwise a refusal further down could come from the
  // fixture and not from the edit. The assertion stops the test there.
  ASSERT_EQ(LoadSoundLevelWith({}), "");
  // These pointers go by position: object 6 of Sound.json must stay the enemy factory, object 7
  // the one with the pop-up and tower fields, and object 1 the parent of the static obstacles.
  // Reordering the fixture's objects would send the edits to the wrong place.
  const std::string factory = "/objects/6/components/0/fields";
  const std::string group = factory + "/waves/0/enemyList/0";
  const std::string hud = "/objects/7/components/0/fields";
  // One way to spoil the fixture: a label for the failure output, the edits, and a part of the
  // message the refusal must contain.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Json>> edits;
    const char* message;
  };
  // Shared by the cases that spoil the level's own arc. The cases keep only a pointer to its text,
  // so this string must be declared before them and outlive them.
  const std::string arcMessage =
      "Sound.json: object \"EnemyFactory\" (id \"factory\"), component \"EnemyFactory\": field "
      "\"spawnArc\": expected whole degrees [from, to] with from < to <= from + 360, within -360..720";
  // The first arc is 256 degrees wide and in the right order, so only the -360..720 range refuses
  // it. At 2^31 neighbouring floats lie 256 apart, so adding 1 degree would leave the value
  // unchanged and a loop over the arc would never advance. {0, 361} and {10, 400} break the width
  // rule, as 361 > 360 and 400 > 370. The pockets close the four neighbours of a spawn cell: the
  // tower stands in (5, 5) and the circle meets (8, 5) at 0 degrees and (2, 5) at 180.
  const Case cases[] = {
      {"an arc a float cannot step through", {{factory + "/spawnArc", {2147483648.0, 2147483904.0}}},
       arcMessage.c_str()},
      {"an arc below -360", {{factory + "/spawnArc", {-400, -300}}}, arcMessage.c_str()},
      {"an arc above 720", {{factory + "/spawnArc", {700, 730}}}, arcMessage.c_str()},
      {"an arc wider than the circle", {{factory + "/spawnArc", {0, 361}}}, arcMessage.c_str()},
      {"a group's arc wider than the circle", {{group + "/spawnArc", {10, 400}}},
       "field \"waves[0].enemyList[0].spawnArc\": expected whole degrees [from, to] with from < "
       "to <= from + 360, within -360..720 (or [0, 0] for the level's arc)"},
      {"a group's arc of part degrees", {{group + "/spawnArc", {10.5, 40}}},
       "field \"waves[0].enemyList[0].spawnArc\": expected whole degrees"},
      {"a group's arc above 720", {{group + "/spawnArc", {700, 730}}},
       "field \"waves[0].enemyList[0].spawnArc\": expected whole degrees"},
      {"a group's arc from a pocket of obstacles",
       {{factory + "/spawnArc", {0, 90}},
        {group + "/spawnArc", {180, 181}},
        {"/objects/-", At(1, 5, "Obstacle")},
        {"/objects/-", At(3, 5, "Obstacle")},
        {"/objects/-", At(2, 4, "Obstacle")},
        {"/objects/-", At(2, 6, "Obstacle")}},
       "Sound: object \"EnemyFactory\", component \"EnemyFactory\", field "
       "\"waves[0].enemyList[0].spawnArc\": no route leads from the spawn point at 180 degrees, "
       "cell (2, 5)"},
      {"a radius of 0", {{factory + "/respDistance", 0}},
       "Sound: object \"EnemyFactory\", component \"EnemyFactory\", field \"respDistance\": a "
       "radius of 0.000000 spawns enemies on the main tower's own cell (5, 5) (at 0 degrees)"},
      {"a keep walled in by the static obstacles",
       {{"/objects/1/children", {At(4, 5), At(6, 5), At(5, 4), At(5, 6)}}},
       "Sound: object \"MainTower\", component \"MainTower\", field \"position\": obstacles wall "
       "in the main tower's cell (5, 5): no enemy could reach it"},
      {"a spawn point in a pocket of obstacles",
       {{"/objects/-", At(9, 5, "Obstacle")},
        {"/objects/-", At(7, 5, "Obstacle")},
        {"/objects/-", At(8, 4, "Obstacle")},
        {"/objects/-", At(8, 6, "Obstacle")}},
       "Sound: object \"EnemyFactory\", component \"EnemyFactory\", field \"spawnArc\": no route "
       "leads from the spawn point at 0 degrees, cell (8, 5), to the main tower's cell (5, 5)"},
      {"a second grid",
       {{"/objects/-", {{"name", "Grid2"}, {"components", {{{"type", "GraphBuilder"}}}}}}},
       "Sound: object \"Grid2\", component \"GraphBuilder\": a level holds one GraphBuilder, and "
       "object \"Grid\" holds it already"},
      {"a grid on a pop-up", {{hud + "/missingMessage", "$GridPopup"}},
       "Sound: template \"GridPopup\", object \"GridPopup\", component \"GraphBuilder\": belongs "
       "to the level itself, not to a template it copies in play"},
      {"an Enemy on a pop-up", {{hud + "/criticalMessage", "$EnemyPopup"}},
       "Sound: template \"EnemyPopup\", object \"EnemyPopup\", component \"Enemy\": an Enemy "
       "stands only on the root of a template that a wave's group spawns"},
      {"an Enemy on a tower's figure", {{hud + "/archerTwr", "$EnemyTower"}},
       "Sound: template \"EnemyTower\", object \"Figure\", component \"Enemy\": an Enemy stands"},
      {"an Enemy placed in the level",
       {{"/objects/-", {{"name", "Lurker"}, {"components", {{{"type", "Enemy"}}}}}}},
       "Sound: object \"Lurker\", component \"Enemy\": enemies come into a level from its waves"},
      {"a wait of 1e30 s", {{group + "/timeBetween", 1e30}},
       "field \"waves[0].enemyList[0].timeBetween\": expected 0 to 3600 seconds, got 1e+30"},
      {"a build period of 1e30 s", {{factory + "/buildPeriod", 1e30}},
       "field \"buildPeriod\": expected 0 to 3600 seconds, got 1e+30"},
      {"a relax period of 1e30 s", {{factory + "/waves/0/relaxPeriod", 1e30}},
       "field \"waves[0].relaxPeriod\": expected 0 to 3600 seconds, got 1e+30"},
      {"a group of 2^31 - 1", {{group + "/amount", 2147483647}},
       "field \"waves[0].enemyList[0].amount\": expected at most 10000 enemies in a group, got "
       "2147483647"},
      {"a wave worked out before play", {{factory + "/waves/0/workedOut", true}},
       "field \"waves[0].workedOut\": is set by play once the wave has spawned its enemies"},
      {"an enemy whose death takes coins", {{group + "/enemy", "$Thief"}},
       "Thief.json: object \"Thief\", component \"Enemy\": field \"deathCost\": expected 0 or more "
       "coins, got -50"},
  };
  for (const Case& c : cases) {
    const std::string error = LoadSoundLevelWith(c.edits);
    // A search for a part, not a comparison of the whole, lets a case give only the telling piece
    // of a long message. An accepted level returns "", which contains none of them, so it fails
    // here too.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
  // The bounds themselves are a level's to use.
  EXPECT_EQ(LoadSoundLevelWith({{factory + "/spawnArc", {-360, 0}},
                                {factory + "/buildPeriod", 3600},
                                {group + "/timeBetween", 3600},
                                {group + "/amount", 10000}}),
            "");
  // The high end needs a load of its own, because the field holds one arc at a time: 720 = 360 +
  // 360 is both the widest and the highest allowed.
  EXPECT_EQ(LoadSoundLevelWith({{factory + "/spawnArc", {360, 720}}}), "");
}

// Here the levels are set up in code through TestLevel, not by editing a file, so component fields
// and enemy templates can be spoiled directly before the load is tried.
TEST(LevelCheck, RefusesLevelsThatCannotRunAndNamesTheField) {
  struct Case {
    const char* what;
    // Takes the level as an argument because templates such as "E" are made by that level itself,
    // so the waves can only be filled once it exists.
    std::function<void(TestLevel&)> spoil;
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
         // The last argument of Group arrives as timeBetween: the -2 given here is the -2 in the
         // message.
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, -2)}, 0)};
       },
       "field \"waves[0].enemyList[0].timeBetween\": expected 0 to 3600 seconds, got -2"},
      {"template that is no enemy",
       [](TestLevel& l) {
         // The group does have a template, so this gets past the "expected an enemy template"
         // refusal of the case before and fails on the components its root lacks.
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(TemplateLibrary::PrefabOf(l.templates().Root("Rock")), 1, 1)}, 0)};
       },
       "template \"Rock\" needs an Enemy and a PathFinder on its root"},
      {"spawn circle off the grid",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         // The grid is 21 cells wide, 10 on either side of the centre cell, so a radius of 11
         // reaches one cell too far. The valid wave above keeps the waves from being what is
         // refused.
         l.respDistance = 11;
       },
       "field \"respDistance\": the spawn circle of radius 11.000000 around the main tower leaves "
       "the 21 x 21 grid"},
      {"empty last wave",
       [](TestLevel& l) {
         // The first wave is sound, so the refusal must point at index 1, the empty last one.
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0),
                    TestLevel::MakeWave({}, 0)};
       },
       "component \"EnemyFactory\", field \"waves[1].enemyList\": the last wave needs at least "
       "one group of enemies"},
      {"wave counter past the waves",
       [](TestLevel& l) {
         // The counter is set on the component in the scene, found by its object's name. With a
         // single wave the only valid index is 0, so 1 is the first value past the end.
         l.extra = [](Scene& s) {
           s.Find("EnemyFactory")->GetComponent<EnemyFactory>()->waveCounter = 1;
         };
       },
       "field \"waveCounter\": expected the index of a wave, 0 to 0, got 1"},
      {"negative wave counter",
       [](TestLevel& l) {
         // The other side of the same range: -1 is just below the first index.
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
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(l.EnemyTemplate("Statue", {.velocity = 0}), 1, 1)}, 0)};
       },
       "field \"waves[0].enemyList[0].enemy\": template \"Statue\", component \"Enemy\", field "
       "\"velocity\": expected a walking speed above 0, got 0"},
      {"enemy walking backwards",
       [](TestLevel& l) {
         // Together with the case of 0 above, this pins the rule to "above 0" and not merely
         // "other than 0".
         l.waves = {TestLevel::MakeWave(
             {TestLevel::Group(l.EnemyTemplate("Back", {.velocity = -2}), 1, 1)}, 0)};
       },
       "field \"velocity\": expected a walking speed above 0, got -2"},
      {"enemy mark of no known shape",
       [](TestLevel& l) {
         const Prefab blob = l.EnemyTemplate("Blob");
         // The prefab gives only const access to its root, hence the cast. The shape is changed on
         // the template before the group is made from it. "hexgon" is one letter away from a known
         // shape, so the match must be exact.
         const_cast<Enemy*>(blob.root->GetComponent<Enemy>())->markShape = "hexgon";
         l.waves = {TestLevel::MakeWave({TestLevel::Group(blob, 1, 1)}, 0)};
       },
       "template \"Blob\", component \"Enemy\", field \"markShape\": expected one of disc, "
       "square, diamond, triangle, wedge, hexagon, plus, shield, got \"hexgon\""},
      {"spawn arc the wrong way round",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         // Both ends lie within -360..720; only their order is wrong, as 45 is not above 90.
         l.spawnArc = {90, 45};
       },
       "field \"spawnArc\": expected whole degrees [from, to] with from < to <= from + 360"},
      {"spawn arc off the grid where the circle would be too",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         l.respDistance = 11;
         // Checking the two ends alone would miss this: at 30 degrees x reaches 11 * cos 30 = 9.5,
         // still within the 10 cells beside the centre, but at 0 degrees it reaches the full 11.
         l.spawnArc = {-30, 30};  // its +x extreme leaves the grid
       },
       "field \"respDistance\": the spawn circle of radius 11.000000"},
      {"dead tower",
       [](TestLevel& l) {
         l.waves = {TestLevel::MakeWave({TestLevel::Group(l.EnemyTemplate("E"), 1, 1)}, 0)};
         // Exactly 0 is the boundary, since the starting health must be above it.
         l.towerHealth = 0;
       },
       "object \"MainTower\", component \"MainTower\", field \"health\": expected a starting "
       "health above 0"},
  };
  for (const Case& c : cases) {
    // A new level for each case, so that one spoiled setting cannot cause the next case's refusal.
    TestLevel level;
    c.spoil(level);
    const std::string error = level.LoadError();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // A refusal must also leave no scene active, not just return a message.
    EXPECT_EQ(level.engine().activeScene(), nullptr) << c.what << ": nothing half-loaded runs";
  }
  TestLevel sound;
  sound.waves = {TestLevel::MakeWave({TestLevel::Group(sound.EnemyTemplate("E"), 1, 1)}, 0)};
  // The largest radius that fits: 10 + 1 + 10 cells make up the 21.
  sound.respDistance = 10;  // exactly to the grid's edge cells
  EXPECT_EQ(sound.LoadError(), "");
  TestLevel arc;  // a circle off the grid whose arc stays on it
  arc.waves = {TestLevel::MakeWave({TestLevel::Group(arc.EnemyTemplate("E"), 1, 1)}, 0)};
  arc.respDistance = 11;
  // Between 30 and 60 degrees neither axis gets past 11 * cos 30 = 11 * sin 60 = 9.5, so the arc
  // stays on the grid although the full circle of radius 11 would not.
  arc.spawnArc = {30, 60};
  EXPECT_EQ(arc.LoadError(), "");
}

// Runs broken files through the engine's own scene loading. The source is not wrapped in
// CheckedLevelSource, so these refusals have to come from building the file and its templates.
TEST(LevelCheck, BrokenLevelFilesAreRefusedWithTheFileObjectAndField) {
  struct Case {
    const char* scene;
    const char* message;
  };
  // Two message forms meet here: a value of the wrong type, like "soon", is reported as component,
  // comma, field, while a value that was read but breaks a rule has a colon before the field. For
  // StillWalker the file named is the template's, Statue.json, not the scene's.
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
      {"IdleVariant",
       "IdleVariant.json: object \"Variant\" (id \"variant\"), component \"LevelVariant\": the "
       "variant changes nothing"},
      {"VariantBadGroup",
       "VariantBadGroup.json: object \"Variant\" (id \"variant\"), component \"LevelVariant\": "
       "field \"waves[1].enemyList[0].enemy\": expected an enemy template"},
  };
  for (const Case& c : cases) {
    Engine engine(MakeFileSceneSource(std::string(GK_SOURCE_DIR) + "/tests/fixtures/level"),
                  {c.scene});
    // Component types must be registered before LoadNow, because the file refers to them by name.
    RegisterGameComponents(engine.context());
    const std::string error = engine.scenes().LoadNow(c.scene);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(engine.activeScene(), nullptr);
  }
}

TEST(LevelCheck, ALevelFileWhoseBuildingRectangleLeavesTheGridIsRefusedNamingIt) {
  const std::string folder = std::string(GK_SOURCE_DIR) + "/tests/fixtures/level";
  // This source is wrapped, unlike the one in the test above: whether an area fits the grid
  // depends on two objects, so it is checked on the whole scene, and the message starts with
  // "AreaOffGrid:" without ".json".
  Engine engine(CheckedLevelSource(MakeFileSceneSource(folder)), {"AreaOffGrid"});
  RegisterGameComponents(engine.context());
  const std::string error = engine.scenes().LoadNow("AreaOffGrid");
  // One coordinate outside is enough: on a 10 x 10 grid z = 8 fits, but x = 12 does not.
  EXPECT_NE(error.find("AreaOffGrid: object \"BuildArea\", component \"RestrictedArea\", field "
                       "\"pointB\": (12, 0, 8) lets towers stand outside the 10 x 10 grid"),
            std::string::npos)
      << error;
  EXPECT_EQ(engine.activeScene(), nullptr);
}

}  // namespace
}  // namespace gk::testing
