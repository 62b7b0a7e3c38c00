// A level's variant: each shipped level's variant changes the level as its rule says and its
// plain play not at all; the rule reaches the enemies that spawn and the keep; a broken
// variant is refused naming what is wrong; a win of the variant keeps the variant star (not the
// level's record) and pays the shop's wallet once.
#include "game/level/level_variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/app/scene_file_source.h"
#include "game/autoplay/level_run.h"
#include "game/campaign/progress_keys.h"
#include "game/campaign/play_choice.h"
#include "game/register_components.h"
#include "tests/game/level/test_level.h"

namespace gk::testing {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// What a shipped level looks like once loaded, plainly or as its variant.
struct Loaded {
  std::vector<Wave> waves;
  int coins = 0;
  float keep = 0;
  std::string hint;
  std::string variantName;
  bool played = false;
};

Loaded LoadShipped(const std::string& level, bool variant) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  std::ostringstream out, err;
  LevelRun run(engine, out, err);
  run.SetVariant(variant);
  Loaded loaded;
  const std::string error = run.Load(level);
  EXPECT_EQ(error, "");
  if (!error.empty()) return loaded;
  Scene& scene = *engine.activeScene();
  loaded.waves = scene.FindObjectOfType<EnemyFactory>()->waves;
  loaded.coins = scene.FindObjectOfType<GameManager>()->coins;
  loaded.keep = scene.FindObjectOfType<MainTower>()->health;
  loaded.hint = scene.FindObjectOfType<GameManager>()->hint;
  if (const LevelVariant* v = LevelVariant::Of(scene)) loaded.variantName = v->name;
  loaded.played = LevelVariant::PlayedIn(scene) != nullptr;
  return loaded;
}

int Count(const std::vector<Wave>& waves, const std::string& kind) {
  int n = 0;
  for (const Wave& w : waves)
    for (const EnemyWave& g : w.enemyList) n += g.enemy.name == kind ? g.amount : 0;
  return n;
}
int Total(const std::vector<Wave>& waves) {
  int n = 0;
  for (const Wave& w : waves)
    for (const EnemyWave& g : w.enemyList) n += g.amount;
  return n;
}
bool EveryGroup(const std::vector<Wave>& waves, const std::function<bool(const EnemyWave&)>& test) {
  for (const Wave& w : waves)
    for (const EnemyWave& g : w.enemyList)
      if (!test(g)) return false;
  return true;
}

TEST(LevelVariant, EachShippedLevelsVariantChangesItAsItsRuleSays) {
  using Check = std::function<void(const Loaded& plain, const Loaded& v)>;
  struct Case {
    const char* level;
    const char* name;
    Check rule;
  };
  const Case cases[] = {
      {"Level1", "Double trouble",
       [](const Loaded& plain, const Loaded& v) {
         ASSERT_EQ(v.waves.size(), plain.waves.size());
         for (std::size_t w = 0; w < v.waves.size(); ++w) {
           ASSERT_EQ(v.waves[w].enemyList.size(), plain.waves[w].enemyList.size());
           for (std::size_t g = 0; g < v.waves[w].enemyList.size(); ++g) {
             const EnemyWave& was = plain.waves[w].enemyList[g];
             const EnemyWave& now = v.waves[w].enemyList[g];
             EXPECT_EQ(now.amount, 2 * was.amount) << "wave " << w << " group " << g;
             EXPECT_EQ(now.enemy.name, was.enemy.name);
             EXPECT_LT(now.timeBetween, was.timeBetween) << "packed closer";
           }
         }
       }},
      {"Level2", "Thin purse",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_EQ(v.coins, plain.coins / 4);
         EXPECT_EQ(Total(v.waves), Total(plain.waves)) << "the same waves";
       }},
      {"Level3", "Swift",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_TRUE(EveryGroup(v.waves, [](const EnemyWave& g) { return g.speedScale == 1.2f; }));
         EXPECT_TRUE(EveryGroup(plain.waves, [](const EnemyWave& g) { return g.speedScale == 1; }));
       }},
      {"Level4", "Wolf pack",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_EQ(Count(v.waves, "Goblin"), 0);
         EXPECT_GT(Count(v.waves, "Wolf"),
                   Count(plain.waves, "Goblin") + Count(plain.waves, "Wolf"));
         EXPECT_EQ(Count(v.waves, "Troll"), Count(plain.waves, "Troll")) << "the rest as it was";
       }},
      {"Level5", "Last stand",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_FLOAT_EQ(v.keep, plain.keep / 2);
         EXPECT_EQ(Total(v.waves), Total(plain.waves)) << "the same waves";
       }},
      {"Level6", "Iron tide",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_EQ(Count(v.waves, "Goblin") + Count(v.waves, "Wolf"), 0);
         EXPECT_EQ(Count(v.waves, "Shieldbearer"), Count(plain.waves, "Shieldbearer") +
                                                       Count(plain.waves, "Goblin") +
                                                       Count(plain.waves, "Wolf"));
       }},
      {"Level7", "Night flight",
       [](const Loaded& plain, const Loaded& v) {
         ASSERT_EQ(v.waves.size(), plain.waves.size());
         EXPECT_EQ(Count({v.waves[0]}, "Bat"), Count({plain.waves[0]}, "Bat"))
             << "the first wave comes as it was";
         for (std::size_t w = 1; w < v.waves.size(); ++w)
           EXPECT_GT(Count({v.waves[w]}, "Bat"), Count({plain.waves[w]}, "Bat")) << "wave " << w;
       }},
      {"Level8", "Lean pickings",
       [](const Loaded& plain, const Loaded& v) {
         EXPECT_TRUE(EveryGroup(v.waves, [](const EnemyWave& g) { return g.payScale == 0.8f; }));
         EXPECT_TRUE(EveryGroup(plain.waves, [](const EnemyWave& g) { return g.payScale == 1; }));
         EXPECT_EQ(v.coins, plain.coins);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const Loaded plain = LoadShipped(c.level, false);
    const Loaded v = LoadShipped(c.level, true);
    EXPECT_FALSE(plain.played);
    EXPECT_TRUE(v.played);
    EXPECT_EQ(v.variantName, c.name);
    EXPECT_EQ(v.hint.rfind(std::string("Variant: ") + c.name + ". ", 0), 0u) << v.hint;
    EXPECT_EQ(plain.hint.find("Variant"), std::string::npos) << "plain play keeps its hint";
    c.rule(plain, v);
  }
}

TEST(LevelVariant, ABrokenVariantIsRefusedNamingWhatIsWrong) {
  const Prefab none;
  struct Case {
    const char* what;
    std::function<void(LevelVariant&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"no name", [](LevelVariant& v) { v.name.clear(); },
       "field \"name\": a variant needs a name"},
      {"a name too long for the map", [](LevelVariant& v) { v.name = std::string(40, 'x'); },
       "field \"name\": at most 24 characters, got 40"},
      {"no rule", [](LevelVariant& v) { v.rule.clear(); }, "field \"rule\": a variant needs"},
      {"coins below -1", [](LevelVariant& v) { v.coins = -5; }, "field \"coins\": expected"},
      {"a keep of NaN", [](LevelVariant& v) { v.keepHealth = std::nanf(""); },
       "field \"keepHealth\""},
      {"a standing speed", [](LevelVariant& v) { v.enemySpeed = 0; }, "field \"enemySpeed\""},
      {"a negative pay", [](LevelVariant& v) { v.killPay = -1; }, "field \"killPay\""},
      {"an empty last wave", [](LevelVariant& v) { v.waves.resize(1); },
       "field \"waves[0].enemyList\": the last wave needs at least one group"},
      {"nothing changed", [](LevelVariant& v) { v.coins = -1; }, "the variant changes nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelVariant v;
    v.name = "Thin purse";
    v.rule = "Half the coins.";
    v.coins = 50;
    EXPECT_EQ(v.CheckLoaded(), "");
    c.change(v);
    EXPECT_NE(v.CheckLoaded().find(c.message), std::string::npos) << v.CheckLoaded();
  }
}

// A level with a variant of every kind of change but waves, played as the variant or not.
struct VariantLevel {
  TestLevel level;
  explicit VariantLevel(bool asVariant) {
    EnemyStats stats;
    stats.velocity = 2;
    stats.deathCost = 10;
    level.waves = {
        TestLevel::MakeWave({TestLevel::Group(level.EnemyTemplate("Runner", stats), 1, 0.5f)}, 0)};
    level.extra = [](Scene& s) {
      auto* v = Attach<LevelVariant>(*s.CreateObject("Variant"));
      v->name = "Hard times";
      v->rule = "All at once.";
      v->coins = 55;
      v->keepHealth = 40;
      v->enemySpeed = 1.5f;
      v->killPay = 0.5f;
    };
    PlayChoice::Of(level.engine().context()).variantLevel = asVariant ? TestLevel::kName : "";
  }
};

TEST(LevelVariant, TheRuleReachesTheCoinsTheKeepAndEveryEnemyThatSpawns) {
  for (const bool asVariant : {false, true}) {
    SCOPED_TRACE(asVariant ? "variant" : "plain");
    VariantLevel v(asVariant);
    TestLevel& level = v.level;
    level.Load();
    level.Play();
    ASSERT_TRUE(level.RunUntil([&] { return !level.Enemies().empty(); }, 60 * 60));
    const Enemy& runner = *level.Enemies().front();
    EXPECT_FLOAT_EQ(runner.velocity, asVariant ? 3.0f : 2.0f);
    EXPECT_EQ(runner.deathCost, asVariant ? 5 : 10);
    EXPECT_EQ(level.gm().coins, asVariant ? 55 : 100);
    EXPECT_FLOAT_EQ(level.tower().startHealth, asVariant ? 40.0f : 100.0f);
  }
}

TEST(LevelVariant, AWinKeepsTheVariantStarNotTheLevelsRecordAndPaysTheWalletOnce) {
  VariantLevel v(true);
  TestLevel& level = v.level;
  level.Load();
  level.Play();
  level.gm().Victory();
  EXPECT_TRUE(HasVariantStar(level.prefs(), TestLevel::kName));
  EXPECT_EQ(level.prefs().GetString(TestLevel::kName), "") << "the level's own record stays";
  EXPECT_EQ(level.prefs().GetInt(kStarsKey), 1);
  EXPECT_EQ(level.gm().variantLine(), "Variant star earned: Hard times won, +1 star for the shop");

  // Retry plays the variant again; a second win pays nothing more.
  level.gm().RetryGame();
  level.Frames(1);
  ASSERT_NE(LevelVariant::PlayedIn(level.scene()), nullptr) << "Retry keeps the variant";
  level.Play();
  level.gm().Victory();
  EXPECT_EQ(level.prefs().GetInt(kStarsKey), 1);
  EXPECT_EQ(level.gm().variantLine(), "Variant star earned before: Hard times won again");

  // The menu ends the variant: the next load of the level is plain, and its win is the level's.
  level.gm().GoToMenu();
  level.Frames(1);
  level.Load();
  EXPECT_EQ(LevelVariant::PlayedIn(level.scene()), nullptr);
  level.Play();
  level.gm().Victory();
  EXPECT_EQ(level.gm().variantLine(), "");
  EXPECT_NE(level.prefs().GetString(TestLevel::kName).find("\"isPassed\":true"), std::string::npos);
}

}  // namespace
}  // namespace gk::testing
