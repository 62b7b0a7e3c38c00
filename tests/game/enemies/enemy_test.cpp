// The enemy: damage against its defences, the stat setters, walking its route to the main
// tower, re-routing from where it stands, standing without a route, its overhead panel, and
// arriving or dying only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/level/test_level.h"

namespace gk::testing {
namespace {

class EnemyTest : public ::testing::Test {
 protected:
  TestLevel level;

  // Marks cells of the shared map and re-routes every enemy, as any change of the map does.
  void Block(const std::vector<Point>& cells, bool blocked) {
    for (const Point& p : cells) GraphBuilder::obstaclesMap.Set(p.x(), p.y(), blocked);
    level.gm().UpdateAllPaths();
  }
  Enemy& Spawn(const EnemyStats& stats, glm::vec3 at) {
    GameObject* copy = EnemyFactory::current->Generate(level.EnemyTemplate("E", stats), at);
    level.Frames(1);  // its start-up: registered, route searched, panel made
    return *copy->GetComponent<Enemy>();
  }
};

TEST_F(EnemyTest, HitsAreReducedByTheDefencesAndZeroHealthKills) {
  struct Case {
    float PDef, MDef, PDmg, MDmg, health;  // health after one hit on 100
  };
  const Case cases[] = {
      {0.25f, 0, 100, 0, 25},   {0, 1, 0, 500, 100},
      {0.5f, 0.5f, 20, 40, 70}, {0, 1.5f, 0, 20, 110},  // a defence above 1 heals
      {0, 0, 30, 0, 70},
  };
  level.Load();
  for (const Case& c : cases) {
    Enemy& e = Spawn({.health = 100, .MDef = c.MDef, .PDef = c.PDef}, {3, 0, 3});
    e.TakeDamage(c.PDmg, c.MDmg);
    EXPECT_FLOAT_EQ(e.Health(), c.health) << c.PDef << " " << c.MDef;
  }
  const int coins = level.gm().GetCoins();
  Enemy& e = Spawn({.deathCost = 7, .health = 40}, {3, 0, 3});
  e.TakeDamage(40, 0);
  EXPECT_TRUE(e.gone()) << "exactly 0 kills";
  EXPECT_EQ(level.gm().GetCoins(), coins + 7);
  Enemy& p = Spawn({.deathCost = 7, .health = 40, .PDef = 0.9f}, {3, 0, 3});
  p.TakeDamage(40);  // defence-free
  EXPECT_TRUE(p.gone());
}

TEST_F(EnemyTest, SettersStoreZeroForValuesAtOrBelowZero) {
  level.Load();
  Enemy& e = Spawn({}, {3, 0, 3});
  for (float v : {-2.0f, 0.0f, 0.3f, 5.0f}) {
    const float want = v > 0 ? v : 0;
    e.SetVelocity(v);
    e.SetAgility(v);
    e.SetMDef(v);
    e.SetPDef(v);
    EXPECT_EQ(e.Velocity(), want);
    EXPECT_EQ(e.Agility(), want);
    EXPECT_EQ(e.MDefence(), want);
    EXPECT_EQ(e.PDefence(), want);
  }
}

TEST_F(EnemyTest, TurnsTowardsItsWayAtItsTurnRateNotAtOnce) {
  level.Load();
  // Spawned facing +z (the factory's rotation), its route runs along +x: a quarter turn.
  Enemy& e = Spawn({.velocity = 2}, {4, 0, 10});
  e.rotateSpeed = glm::radians(90.0f);  // a quarter turn a second
  auto offWay = [&] {
    return glm::degrees(
        std::acos(std::clamp(glm::dot(e.transform().forward(), {1, 0, 0}), -1.0f, 1.0f)));
  };
  const float before = offWay();
  ASSERT_GT(before, 80) << "still facing nearly +z after its first frame";
  level.Seconds(0.5);
  // 25 physics steps of 1.8 degrees, give or take a step either side.
  EXPECT_NEAR(before - offWay(), 45, 2 * 1.8f + 0.1f) << "turned at its rate, not at once";
  level.Seconds(1.5);
  EXPECT_LT(offWay(), 0.5f) << "and faces its way once the turn is done";
}

// The facing is worked out once per route point: something else that turns the enemy is
// turned back from, and an enemy held in place writes nothing to its transform.
TEST_F(EnemyTest, TurnedAwayItTurnsBackAndHeldInPlaceItLeavesItsTransformAlone) {
  level.Load();
  Enemy& e = Spawn({.velocity = 2}, {4, 0, 10});
  e.rotateSpeed = 100;  // turns at once
  level.Frames(3);
  const glm::quat facing = e.transform().rotation();
  ASSERT_GT(glm::dot(e.transform().forward(), glm::vec3(1, 0, 0)), 0.9999f);
  e.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  level.Frames(1);
  EXPECT_EQ(e.transform().rotation(), facing);
  e.SetVelocity(0);
  level.Frames(1);
  const std::uint64_t stamp = e.transform().lastChange();
  level.Frames(5);
  EXPECT_EQ(e.transform().lastChange(), stamp);
}

TEST_F(EnemyTest, WalksItsRouteToTheMainTowerAndDamagesItOnceWithoutPaying) {
  level.Load();
  Enemy& e = Spawn({.deathCost = 50, .damage = 15, .velocity = 3}, {4, 0, 10});
  ASSERT_EQ(level.gm().enemies.size(), 1u);
  const PathFinder* finder = e.GetComponent<PathFinder>();
  ASSERT_GE(finder->path.size(), 2u);
  EXPECT_EQ(finder->path.front(), Node(4, 10));
  EXPECT_EQ(finder->path.back(), Node(10, 10));
  level.Frames(30);
  EXPECT_NEAR(e.transform().position().x, 4 + 3 * 0.5f, 0.1f) << "3 units a second";
  EXPECT_GT(glm::dot(e.transform().forward(), glm::vec3(1, 0, 0)), 0.99f) << "faces its way";
  const Ref<Enemy> ref = &e;
  level.Seconds(2);
  EXPECT_FALSE(ref) << "removed after arriving";
  EXPECT_EQ(level.tower().health, 85);
  EXPECT_EQ(level.gm().GetCoins(), 100);
  EXPECT_TRUE(level.gm().enemies.empty());
  EXPECT_EQ(level.CountOf("arrival"), 1);
  EXPECT_EQ(level.CountOf("death"), 0);
}

// A flier takes no route: a wall across the whole field neither stops nor turns it, it keeps
// its height, and it arrives after the straight distance.
TEST_F(EnemyTest, AFlierFliesStraightOverAWallAtItsHeightAndArrives) {
  level.Load();
  level.Frames(1);
  std::vector<Point> wall;
  for (int y = 0; y < 21; ++y) wall.emplace_back(7, y);
  Block(wall, true);
  const Prefab flier = level.EnemyTemplate("Flier", {.damage = 10, .velocity = 2});
  Enemy* kind = flier.root->GetComponent<Enemy>();
  kind->flier = true;
  kind->flightHeight = 1.5f;
  GameObject* copy = EnemyFactory::current->Generate(flier, {2, 0, 10});
  level.Frames(1);
  Enemy& e = *copy->GetComponent<Enemy>();
  const Ref<Enemy> ref = &e;
  level.Seconds(2);
  EXPECT_NEAR(e.transform().position().x, 2 + 2 * 2, 0.1f);
  EXPECT_FLOAT_EQ(e.transform().position().y, 1.5f);
  EXPECT_FLOAT_EQ(e.transform().position().z, 10);
  EXPECT_NEAR(e.RemainingWalk(), 4, 0.1f);
  Block(wall, false);  // a change of the maze does not turn it
  level.Seconds(1.5);
  EXPECT_EQ(level.CountOf("arrival"), 0);
  level.Seconds(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(level.CountOf("arrival"), 1);
  EXPECT_EQ(level.tower().health, 90);
}

TEST_F(EnemyTest, TheArrivalTestUsesThePositionSampledBeforeTheStep) {
  level.Load();
  Enemy& e = Spawn({.velocity = 3}, {9, 0, 10});
  e.transform().SetPosition({9.85f, 0, 10});
  level.engine().Frame(0.02f);  // sampled 0.15 away, then moved to 0.09 away
  EXPECT_NEAR(e.transform().position().x, 9.91f, 1e-5);
  EXPECT_FALSE(e.gone()) << "the test uses the position sampled before the move";
  level.engine().Frame(0.02f);
  EXPECT_EQ(level.CountOf("arrival"), 1);
}

TEST_F(EnemyTest, ARouteUpdateStartsFromTheCurrentCellAndHeadsForItsSecondPoint) {
  level.Load();
  Enemy& e = Spawn({.velocity = 2}, {2, 0, 10});
  level.Frames(40);  // about 1.3 units along
  const glm::vec3 here = e.transform().position();
  e.curPointId = 3;
  Block({Point(7, 9), Point(7, 10), Point(7, 11)}, true);
  EXPECT_EQ(e.curPointId, 1);
  const std::vector<Node>& route = e.GetComponent<PathFinder>()->path;
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(route.front(), Node(here));
  for (const Node& n : route) {
    EXPECT_FALSE(n.x() == 7 && n.y() >= 9 && n.y() <= 11) << "the new route avoids the wall";
  }
  level.Seconds(8);
  EXPECT_EQ(level.CountOf("arrival"), 1);
}

TEST_F(EnemyTest, WithoutARouteItStandsStillAndStaysInPlay) {
  level.Load();
  level.Frames(1);  // the grid makes its map at its start
  // A ring of blocks around (3, 3).
  std::vector<Point> ring;
  for (int x = 2; x <= 4; ++x) {
    for (int y = 2; y <= 4; ++y) {
      if (x != 3 || y != 3) ring.emplace_back(x, y);
    }
  }
  Block(ring, true);
  Enemy& e = Spawn({.velocity = 3}, {3, 0, 3});
  EXPECT_TRUE(e.GetComponent<PathFinder>()->path.empty());
  level.Seconds(1);
  EXPECT_EQ(e.transform().position(), glm::vec3(3, 0, 3));
  EXPECT_EQ(level.gm().enemies.size(), 1u);
  Block(ring, false);  // a later change gives it a route again
  level.Seconds(4);
  EXPECT_EQ(level.CountOf("arrival"), 1);
}

TEST_F(EnemyTest, ThePanelShowsAtTheFirstDamageAndThenFollowsTheEnemy) {
  level.Load();
  Enemy& e = Spawn({.velocity = 1, .health = 80}, {3, 0, 10});
  Transform& parent = level.scene().Find("EnemyPanels")->transform();
  ASSERT_EQ(parent.childCount(), 1u) << "created under the HUD's enemy panel parent";
  GameObject* panel = &parent.GetChild(0)->gameObject();
  EXPECT_FALSE(panel->activeSelf()) << "created hidden";
  Slider* slider = panel->GetComponent<EnemyPanel>()->GetHPBar()->slider.get();
  EXPECT_EQ(slider->maxValue(), 80);
  EXPECT_EQ(slider->value(), 80);
  level.Frames(10);
  EXPECT_FALSE(e.isDamaged);
  e.TakeDamage(30, 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(slider->value(), 50);
  level.Frames(10);
  EXPECT_NEAR(glm::distance(panel->transform().position(), e.Position() + e.offset), 0, 1e-5);
  e.TakeDamage(60, 0);
  level.Frames(1);
  EXPECT_EQ(level.scene().Find("EnemyPanels")->transform().childCount(), 0u) << "gone with it";
}

TEST_F(EnemyTest, TheLastArrivalThatEmptiesTheTowerLosesTheLevelAndNoVictoryFollows) {
  level.towerHealth = 20;
  Prefab hard = level.EnemyTemplate("Hard", {.damage = 10, .velocity = 4});
  level.waves = {TestLevel::MakeWave({TestLevel::Group(hard, 2, 0.5f)}, 0)};
  level.Load();
  level.Play();
  level.Seconds(5);
  EXPECT_EQ(level.CountOf("arrival"), 2);
  ASSERT_EQ(level.CountOf("defeat"), 1);
  EXPECT_EQ(level.time().timeScale(), 0);
  EXPECT_TRUE(level.Shown("GameOverPanel"));
  EXPECT_FALSE(level.Shown("GamePanel"));
  level.Seconds(5);
  EXPECT_EQ(level.CountOf("victory"), 0);
  level.hud().ResumeBtnClick();  // even if play were resumed, the lost level stays lost
  level.Seconds(3);
  EXPECT_EQ(level.CountOf("victory"), 0);
  EXPECT_FALSE(level.prefs().HasKey(TestLevel::kName)) << "a defeat stores nothing";
}

TEST_F(EnemyTest, AVictoryIsRatedByTheTowersHealthAndTheRecordKeepsTheBest) {
  // Each run's own rating, and the record after it: a worse replay must not take stars back
  // (they may already have opened other levels).
  auto play = [&](float damage) {
    TestLevel l;
    Prefab e = l.EnemyTemplate("E", {.damage = damage, .velocity = 5});
    l.waves = {TestLevel::MakeWave({TestLevel::Group(e, 1, 0.1f)}, 0)};
    l.engine().context().Set<PreferenceStore>(&level.prefs());  // one store for every run
    l.Load();
    l.Play();
    l.Seconds(5);
    std::string stars;
    for (const Happening& h : l.log) stars += h.kind == "victory" ? h.detail : "";
    return stars + " " + level.prefs().GetString(TestLevel::kName);
  };
  EXPECT_EQ(play(50), R"(2 {"starAmount":2,"isPassed":true})");
  EXPECT_EQ(play(99.5f), R"(1 {"starAmount":2,"isPassed":true})");
  EXPECT_EQ(play(0.5f), R"(2 {"starAmount":2,"isPassed":true})") << "99.5% earns 2";
  EXPECT_EQ(play(0), R"(3 {"starAmount":3,"isPassed":true})");
  EXPECT_EQ(play(99.5f), R"(1 {"starAmount":3,"isPassed":true})");
}

}  // namespace
}  // namespace gk::testing
