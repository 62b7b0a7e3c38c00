// Whole-level runs of the wave spawner: spawn timings, consumption of the groups, the wave
// counter, the spawn circle, and the pause postponing spawns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "game/level/test_level.h"

namespace gk::testing {
namespace {

// One frame in seconds, the most by which an event may come late in ExpectNear.
constexpr double kFrame = 1.0 / 60;

// Times relative to the press of Play.
std::vector<double> Since(const std::vector<double>& times, double start) {
  std::vector<double> out;
  for (double t : times) out.push_back(t - start);
  return out;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing
  // past the end of `got`.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The tolerance is one-sided: an event may come up to a frame late but not early. For a wanted
    // 2 s, anything from 2 to about 2.017 s passes, with 1e-6 for rounding.
    EXPECT_GE(got[i], want[i] - 1e-6) << "event " << i;
    EXPECT_LE(got[i], want[i] + kFrame + 1e-6) << "event " << i;
  }
}

class WavesTest : public ::testing::Test {
 protected:
  // Must stay declared before the two prefabs: members are initialised in declaration order, and
  // both are made by this level.
  TestLevel level;
  Prefab a = level.EnemyTemplate("A");
  Prefab b = level.EnemyTemplate("B");

  // 3 x A every 2 s, then 2 x B every 5 s, relax 4 s; then one A after 1 s.
  void TwoWaves() {
    level.waves = {TestLevel::MakeWave({TestLevel::Group(a, 3, 2), TestLevel::Group(b, 2, 5)}, 4),
                   TestLevel::MakeWave({TestLevel::Group(a, 1, 1)}, 0)};
  }
};

TEST_F(WavesTest, GroupsSpawnOneAtATimeAfterTheirDelaysAndTheNextWaveFollowsTheRelaxPeriod) {
  TwoWaves();
  level.Load();
  level.Frames(3);
  EXPECT_TRUE(level.Enemies().empty()) << "nothing spawns before Play";
  const double start = level.time().timePrecise();
  level.Play();
  level.Seconds(22);
  // The delays add up: A at 2, 4 and 6 s, B at 11 and 16 s, then 4 s of relaxing until wave two at
  // 20 s, whose A follows 1 s later.
  ExpectNear(Since(level.TimesOf("spawn"), start), {2, 4, 6, 11, 16, 21});
  ExpectNear(Since(level.TimesOf("wave"), start), {0, 20});
  std::vector<std::string> names;
  for (const Happening& h : level.log) {
    if (h.kind == "spawn") names.push_back(h.detail);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A", "A", "B", "B", "A"}));
}

TEST_F(WavesTest, AWaveIsWorkedOutAtItsLastSpawnAndTheListIsConsumed) {
  TwoWaves();
  level.Load();
  level.Play();
  EnemyFactory& factory = *EnemyFactory::current;
  level.Seconds(15.9);
  EXPECT_FALSE(factory.waves[0].workedOut);
  // By 15.9 s the three A's are out and their group has left the list, so index 0 is now the B
  // group, with one of its two still due at 16 s.
  ASSERT_EQ(factory.waves[0].enemyList.size(), 1u);
  EXPECT_EQ(factory.waves[0].enemyList[0].amount, 1);
  level.Seconds(0.2);
  EXPECT_TRUE(factory.waves[0].workedOut);
  EXPECT_TRUE(factory.waves[0].enemyList.empty());
  EXPECT_EQ(factory.waveCounter, 0) << "still relaxing";
  level.Seconds(6);
  EXPECT_EQ(factory.waveCounter, 1);
  // At 22.1 s the second wave's single spawn, due at 21 s, has happened.
  EXPECT_TRUE(factory.waves[1].workedOut);
  level.Seconds(5);
  EXPECT_EQ(factory.waveCounter, 1) << "the last wave's NextWave does nothing";
  EXPECT_EQ(level.CountOf("spawn"), 6);
}

TEST_F(WavesTest, EmptyAndNonPositiveGroupsAndEmptyWaves) {
  // A group of amount 0 still spawns one, and so does the most negative amount (whose count
  // down must not overflow); an empty wave is worked out at once and relaxes.
  level.waves = {
      TestLevel::MakeWave(
          {TestLevel::Group(a, 0, 1), TestLevel::Group(b, std::numeric_limits<int>::min(), 1)}, 1),
      TestLevel::MakeWave({}, 2), TestLevel::MakeWave({TestLevel::Group(a, 1, 0.5f)}, 0)};
  level.Load();
  const double start = level.time().timePrecise();
  level.Play();
  level.Seconds(6);
  // Both odd groups spawn once, at 1 and 2 s. Relaxing for 1 s starts the empty wave at 3 s, its
  // own 2 s start the third at 5 s, and that one spawns after 0.5 s.
  ExpectNear(Since(level.TimesOf("spawn"), start), {1, 2, 5.5});
  ExpectNear(Since(level.TimesOf("wave"), start), {0, 3, 5});
}

TEST_F(WavesTest, TheWaveListMayBeResizedWhileAWaveRuns) {
  // The inspector's + and - edit the list under a sleeping routine. Growing it moves every
  // wave to new memory (a routine holding a pointer to its wave reads freed memory, which the
  // sanitizer build reports); shrinking it below the running wave ends that routine quietly.
  TwoWaves();
  level.Load();
  level.Play();
  EnemyFactory& factory = *EnemyFactory::current;
  level.Seconds(3);  // one A spawned, the second due at 4 s
  ASSERT_EQ(level.CountOf("spawn"), 1);
  const Wave* before = factory.waves.data();
  // Enough additions to outgrow the vector's spare capacity; the check on data() below proves that
  // the storage really moved.
  for (int i = 0; i < 64; ++i) factory.waves.push_back(TestLevel::MakeWave({}, 0));
  ASSERT_NE(factory.waves.data(), before) << "the list moved";
  // This reaches 17 s: past the first wave's fifth spawn at 16 s, but short of the next wave at 20
  // s.
  level.Seconds(14);
  EXPECT_EQ(level.CountOf("spawn"), 5) << "the first wave went on from where it was";
  EXPECT_TRUE(factory.waves[0].workedOut);

  level.Load();
  level.Play();
  EnemyFactory& again = *EnemyFactory::current;
  level.Seconds(3);
  // Taken as a baseline, so the check holds whether or not the log still contains spawns from
  // before the second Load.
  const int spawned = level.CountOf("spawn");
  again.waves.clear();
  level.Seconds(30);
  EXPECT_EQ(level.CountOf("spawn"), spawned) << "nothing spawns from a wave that is gone";
}

TEST_F(WavesTest, TheWaveTextCountsFromOneAndKeepsTheTotal) {
  level.waves = {TestLevel::MakeWave({TestLevel::Group(a, 1, 1)}, 1),
                 TestLevel::MakeWave({TestLevel::Group(a, 1, 1)}, 1),
                 TestLevel::MakeWave({TestLevel::Group(a, 1, 1)}, 1)};
  level.Load();
  level.Play();
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:1/3");
  // Each wave lasts 2 s, one for the spawn delay and one for relaxing, so the waves start at 0, 2
  // and 4 s and the readings fall 0.1 s after a change.
  level.Seconds(2.1);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:2/3");
  level.Seconds(2);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:3/3");
  level.Seconds(5);
  EXPECT_EQ(level.TextOf("WaveText"), "Wave:3/3");
}

TEST_F(WavesTest, EnemiesSpawnOnTheCircleAroundTheTowerAtTheTopLevel) {
  level.respDistance = 6;
  level.waves = {TestLevel::MakeWave({TestLevel::Group(a, 20, 0.1f)}, 0)};
  level.Load();
  level.Play();
  std::set<int> angles;
  // Hooked up after Play but before any spawn, as the first is due at 0.1 s. The twentieth comes
  // at 2 s, just inside the run.
  level.events().onSpawn = [&](const GameObject& copy, const std::string&, glm::vec3 at) {
    EXPECT_EQ(copy.parent(), nullptr) << "not under the factory, whose matrix every move would use";
    EXPECT_EQ(copy.transform().position(), at);
    const glm::vec3 p = at - level.towerAt;
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(std::hypot(p.x, p.z), 6, 1e-4);
    const double deg = std::atan2(p.z, p.x) * 180 / M_PI;
    const double whole = std::round(deg);
    EXPECT_NEAR(deg, whole, 1e-3) << "a whole number of degrees";
    angles.insert(static_cast<int>(whole));
  };
  level.Seconds(2.05);
  // The set merges repeated angles, so fewer than 20 is normal; more than 10 still rules out a
  // fixed point.
  EXPECT_GT(angles.size(), 10u) << "drawn at random";
}

TEST_F(WavesTest, TheSameSeedSpawnsAtTheSamePoints) {
  auto run = [this](std::uint64_t seed) {
    TestLevel l;
    Prefab e = l.EnemyTemplate("E");
    l.waves = {TestLevel::MakeWave({TestLevel::Group(e, 5, 0.2f)}, 0)};
    // Seeded before Load, so that whatever loading draws from the generator is repeated too.
    l.engine().context().random().Seed(seed);
    l.Load();
    l.Play();
    l.Seconds(1.5);
    std::vector<glm::vec3> at;
    for (const Happening& h : l.log) {
      if (h.kind == "spawn") at.push_back(h.at);
    }
    return at;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST_F(WavesTest, PausingDuringAWaitPostponesTheSpawnByThePause) {
  TwoWaves();
  level.Load();
  const double start = level.time().timePrecise();
  level.Play();
  level.Seconds(3);
  level.hud().PauseBtnClick();
  const std::int64_t pausedAt = level.time().frameCount();
  level.Seconds(5);  // real frames; the scaled clock stands still
  // The second A was 1 s away when the pause began, so a wait on real time would have let it out
  // by now.
  EXPECT_EQ(level.CountOf("spawn"), 1);
  level.hud().ResumeBtnClick();
  level.Seconds(14);
  ExpectNear(Since(level.TimesOf("spawn"), start), {2, 4, 6, 11, 16});
  // On the frame counter, everything after the pause came 5 s (300 frames) later.
  std::vector<std::int64_t> frames;
  for (const Happening& h : level.log) {
    if (h.kind == "spawn") frames.push_back(h.frame);
  }
  EXPECT_LT(frames[0], pausedAt);
  // Two seconds of waiting are 120 frames and the pause adds 300, so the two spawns lie 420 frames
  // apart, give or take one.
  EXPECT_NEAR(static_cast<double>(frames[1] - frames[0]), 2 * 60 + 300, 1);
}

TEST_F(WavesTest, ABuildPeriodHoldsTheFirstWaveUntilItEndsOrIsCutShort) {
  for (const bool cutShort : {false, true}) {
    // A fresh level for each pass, so the cut-short run inherits nothing from the full one.
    TestLevel l;
    Prefab e = l.EnemyTemplate("E");
    l.waves = {TestLevel::MakeWave({TestLevel::Group(e, 2, 1)}, 0)};
    l.Load();
    EnemyFactory& factory = *l.scene().FindObjectOfType<EnemyFactory>();
    factory.buildPeriod = 15;
    EXPECT_EQ(factory.BuildTimeLeft(), 0) << "no building before Play";
    const double start = l.time().timePrecise();
    l.Play();
    l.Seconds(5);
    EXPECT_TRUE(l.TimesOf("wave").empty());
    EXPECT_NEAR(factory.BuildTimeLeft(), 10, 0.05);
    if (cutShort) factory.EndBuildPeriod();
    // The run now stands at 17 s, exactly when the uncut pass owes its second spawn (15 + 2), so
    // it can't be made shorter.
    l.Seconds(12);
    const double begins = cutShort ? 5 : 15;
    ExpectNear(Since(l.TimesOf("wave"), start), {begins});
    ExpectNear(Since(l.TimesOf("spawn"), start), {begins + 1, begins + 2});
    EXPECT_EQ(factory.BuildTimeLeft(), 0);
    factory.EndBuildPeriod();  // too late: nothing starts again
    l.Seconds(3);
    EXPECT_EQ(l.TimesOf("wave").size(), 1u);
  }
}

TEST_F(WavesTest, EnemiesComeOnlyFromTheLevelsArcOfTheCircle) {
  level.respDistance = 6;
  level.waves = {TestLevel::MakeWave({TestLevel::Group(a, 40, 0.05f)}, 0)};
  level.Load();
  level.scene().FindObjectOfType<EnemyFactory>()->spawnArc = {200, 250};
  level.Play();
  std::set<int> angles;
  level.events().onSpawn = [&](const GameObject&, const std::string&, glm::vec3 at) {
    const glm::vec3 p = at - level.towerAt;
    int deg = static_cast<int>(std::lround(std::atan2(p.z, p.x) * 180 / M_PI));
    // atan2 gives -180 to 180 degrees, so the arc from 200 to 250 arrives as -160 to -110 and is
    // shifted by a full turn.
    angles.insert(deg < 0 ? deg + 360 : deg);
  };
  level.Seconds(2.1);
  ASSERT_GT(angles.size(), 10u);
  // The set is sorted, so its first and last elements are the extremes. The lower bound belongs to
  // the arc, the upper doesn't.
  EXPECT_GE(*angles.begin(), 200);
  EXPECT_LT(*angles.rbegin(), 250);
}

// A group naming its own arc comes from there; the others keep the level's, so one wave comes
// from two sides at once.
TEST_F(WavesTest, AGroupWithItsOwnArcComesFromItWhileTheOthersKeepTheLevels) {
  level.respDistance = 6;
  // Its arc is left as Group made it, so this group falls back on the level's arc set below.
  EnemyWave east = TestLevel::Group(a, 20, 0.05f);
  EnemyWave west = TestLevel::Group(a, 20, 0.05f);
  west.spawnArc = {160, 200};
  level.waves = {TestLevel::MakeWave({east, west}, 0)};
  level.Load();
  level.scene().FindObjectOfType<EnemyFactory>()->spawnArc = {-20, 20};
  level.Play();
  // A vector rather than a set, since the order tells the groups apart: the first 20 spawns are
  // east's, the rest west's.
  std::vector<int> angles;
  level.events().onSpawn = [&](const GameObject&, const std::string&, glm::vec3 at) {
    const glm::vec3 p = at - level.towerAt;
    int deg = static_cast<int>(std::lround(std::atan2(p.z, p.x) * 180 / M_PI));
    angles.push_back(deg < 0 ? deg + 360 : deg);
  };
  level.Seconds(2.5);
  ASSERT_EQ(angles.size(), 40u);
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const int d = angles[i];
    if (i < 20) {
      // The arc from -20 to 20 crosses zero. After the shift it is two pieces, 340 to 359 and 0 to
      // 19, hence the "or".
      EXPECT_TRUE(d >= 340 || d < 20) << "spawn " << i << " at " << d;
    } else {
      EXPECT_TRUE(d >= 160 && d < 200) << "spawn " << i << " at " << d;
    }
  }
}

}  // namespace
}  // namespace gk::testing
