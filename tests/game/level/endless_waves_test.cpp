// Endless play: the level's waves come round again, grown per round, with a group that answers
// the tower kind dealing the most damage; the level is never won.
#include "game/level/endless_waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "game/level/test_level.h"

namespace gk::testing {
namespace {

// Checks endless play in two ways. First it asks the wave maker directly for a wave by index and
// damage table, and compares the enemy groups it returns. Then it runs whole levels in which the
// factory has been handed that maker after loading and before Play, so that waves go on past the
// level's own. The three enemy templates differ in armour, magic armour and speed, which lets a
// test tell from a group's name which answer was picked.
class EndlessWavesTest : public ::testing::Test {
 protected:
  TestLevel level;
  Prefab armoured = level.EnemyTemplate("Armoured", {.velocity = 1, .PDef = 0.6f});
  Prefab mystic = level.EnemyTemplate("Mystic", {.velocity = 1, .MDef = 0.6f});
  Prefab quick = level.EnemyTemplate("Quick", {.velocity = 5});
  // Two waves: 2 armoured; then 3 quick and 1 mystic.
  std::vector<Wave> Waves() {
    return {TestLevel::MakeWave({TestLevel::Group(armoured, 2, 1)}, 2),
            TestLevel::MakeWave({TestLevel::Group(quick, 3, 1), TestLevel::Group(mystic, 1, 1)}, 2)};
  }
};

struct Shape {
  std::string enemy;
  int amount;
};

// Keeps only name and amount in spawn order, so an expected wave fits on one line of the case
// table.
std::vector<Shape> ShapeOf(const Wave& w) {
  std::vector<Shape> out;
  for (const EnemyWave& g : w.enemyList) out.push_back({g.enemy.name, g.amount});
  return out;
}

TEST_F(EndlessWavesTest, WavesCycleGrowPerRoundAndAnswerTheLeadingTowerKind) {
  const EndlessWaves endless(Waves());
  const std::vector<EndlessWaves::Damage> archers{{"archer", 500}, {"wizard", 100}};
  const std::vector<EndlessWaves::Damage> wizards{{"archer", 100}, {"wizard", 500}};
  const std::vector<EndlessWaves::Damage> mortars{{"mortar", 50}};
  // The kind is listed but has dealt nothing, so there is no leader to answer and no extra group
  // may appear.
  const std::vector<EndlessWaves::Damage> none{{"archer", 0}};
  struct Case {
    const char* name;
    int index;
    std::vector<EndlessWaves::Damage> dealt;
    std::vector<Shape> want;
    float health;
  } cases[] = {
      {"the level's own wave is unchanged", 1, archers, {{"Quick", 3}, {"Mystic", 1}}, 1},
      {"round 1 against archers: armour", 2, archers, {{"Armoured", 3}, {"Armoured", 1}}, 1.25f},
      {"round 1 against wizards: magic armour", 2, wizards, {{"Armoured", 3}, {"Mystic", 1}}, 1.25f},
      {"round 1 against mortars: the fastest", 3, mortars,
       {{"Quick", 4}, {"Mystic", 2}, {"Quick", 2}}, 1.25f},
      {"no damage yet: no answer", 2, none, {{"Armoured", 3}}, 1.25f},
      {"round 2 grows again", 5, none, {{"Quick", 5}, {"Mystic", 2}}, 1.5625f},
  };
  // With two waves, index / 2 is the round and index % 2 the wave: index 5 is the second wave in
  // round 2, so its health factor is 1.25 * 1.25 = 1.5625. An answering group stands last, after
  // the wave's own groups.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Wave w = endless.Make(c.index, c.dealt);
    const std::vector<Shape> got = ShapeOf(w);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].enemy, c.want[i].enemy) << "group " << i;
      EXPECT_EQ(got[i].amount, c.want[i].amount) << "group " << i;
      EXPECT_FLOAT_EQ(w.enemyList[i].healthScale, c.health) << "group " << i;
    }
    EXPECT_FALSE(w.workedOut);
  }
}

TEST_F(EndlessWavesTest, AnEndlessLevelIsNeverWonAndItsLaterWavesBringStrongerEnemies) {
  level.waves = Waves();
  level.towerHealth = 1e9f;  // the keep stands whatever arrives
  level.Load();
  // The factory exists only once the level is loaded, and the maker is built from the waves it
  // loaded.
  EnemyFactory::current->endless = std::make_shared<const EndlessWaves>(EnemyFactory::current->waves);
  level.Play();
  // Enemies walk untouched (no towers): the health each has is its starting health.
  std::set<float> healths;
  // Two waves with 2 s pauses are through long before 120 s, so several rounds are sampled.
  for (int second = 0; second < 120; ++second) {
    level.Seconds(1);
    for (const Enemy* e : level.Enemies()) healths.insert(e->health);
  }
  EXPECT_FALSE(level.gm().IsOver()) << "no victory after the level's own waves";
  EXPECT_GE(EnemyFactory::current->waveCounter, 5) << "the waves kept coming";
  ASSERT_GE(healths.size(), 3u);
  float want = 100;  // round by round, each times the rule's factor
  // A set iterates in ascending order and drops repeats, so the values come out as one per round:
  // 100, 125, 156.25 and so on. A skipped round would break the chain.
  for (float h : healths) {
    EXPECT_FLOAT_EQ(h, want);
    want *= EndlessWaves::kHealthPerRound;
  }
}

TEST_F(EndlessWavesTest, NextWaveCutsTheRelaxBeforeAMadeWaveAndPaysForIt) {
  // One wave of its own: the waves after it are made when it has spawned everyone.
  level.waves = {TestLevel::MakeWave({TestLevel::Group(quick, 1, 1)}, 10)};
  level.towerHealth = 1e9f;
  level.Load();
  EnemyFactory& factory = *EnemyFactory::current;
  factory.endless = std::make_shared<const EndlessWaves>(factory.waves);
  level.Play();
  // The list began with one wave, so a size of 2 means the made one has been added and its pause
  // is running.
  ASSERT_TRUE(level.RunUntil([&] { return factory.waves.size() == 2 && factory.CanCallNextWave(); }));
  level.Seconds(1);
  const int before = level.gm().GetCoins();
  // Read before the call, since the bonus falls to 0 once the next wave runs. 9 s left at 1 coin
  // per whole 2 s gives 4.
  const int bonus = factory.NextWaveBonus();
  EXPECT_EQ(bonus, 4) << "about 9 s of the 10 s relax are left";
  EXPECT_TRUE(factory.NextWaveNow());
  EXPECT_EQ(factory.waveCounter, 1) << "the made wave runs at once";
  EXPECT_EQ(level.gm().GetCoins(), before + bonus);
}

}  // namespace
}  // namespace gk::testing
