// A striking enemy and the towers it passes: it stops by a standing tower in its reach, swings,
// and the blow stuns that tower (no shots, a mark over it) for the stun's time; a tower beyond
// its reach shoots on; the next blow waits for the cool-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/level_events.h"
#include "tests/game/towers/tower_field.h"

namespace gk {
namespace {

using testing::ProbeTower;
using testing::TowerField;

struct Blow {
  float time;
  std::string tower;
  float seconds;
};

class TowerStunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    field.context().Set<LevelEvents>(&events);
    events.onStrike = [this](const Enemy&, const GameObject& tower, float seconds) {
      blows.push_back({field.time().time(), tower.name(), seconds});
    };
    mark = TowerField::PrefabOf(field.TemplateRoot("Dizzy"));
  }
  void TearDown() override { field.context().Set<LevelEvents>(nullptr); }

  // A striker standing at the origin (it has no route, so it only swings).
  Enemy* AddStriker(const glm::vec3& at = {0, 0, 0}) {
    Enemy* e = field.AddEnemy("Sapper", at, 1e6f);
    e->strikeRange = 1.5f;
    e->strikeTime = 0.8f;
    e->stunTime = 4;
    e->strikeCooldown = 7;
    e->stunMark = mark;
    return e;
  }
  // The attacks of `tower` within the game times [from, to).
  static int AttacksBetween(const ProbeTower& tower, float from, float to) {
    int n = 0;
    for (float t : tower.attacks) n += t >= from && t < to;
    return n;
  }

  TowerField field;
  LevelEvents events;
  std::vector<Blow> blows;
  Prefab mark;
};

TEST_F(TowerStunTest, ATowerInReachIsStunnedForItsTimeAFarOneShootsOnAndBlowsWaitForTheCoolDown) {
  Enemy* striker = AddStriker();
  // The near tower's wall is a cell from the striker; the far one's four.
  auto* near = field.AddTower<ProbeTower>("Near", {2, 0, 0}, 10, 0.5f);
  auto* far = field.AddTower<ProbeTower>("Far", {0, 0, 5}, 10, 0.5f);
  field.Steps(1);
  EXPECT_TRUE(striker->striking());
  field.Steps(50 * 10);  // ten seconds

  // Two blows, both on the near tower: at the swing's end, then one cool-down and a swing later.
  ASSERT_EQ(blows.size(), 2u);
  for (const Blow& b : blows) {
    EXPECT_EQ(b.tower, "Near");
    EXPECT_FLOAT_EQ(b.seconds, 4);
  }
  const float first = blows[0].time;
  EXPECT_NEAR(first, 0.8f, 0.05f);
  EXPECT_NEAR(blows[1].time - first, 7 + 0.8f, 0.05f);

  // Stunned: not a shot for the stun's four seconds, shooting again once it ends.
  EXPECT_GT(AttacksBetween(*near, 0, first), 0);
  EXPECT_EQ(AttacksBetween(*near, first, first + 3.95f), 0);
  EXPECT_GT(AttacksBetween(*near, first + 4, blows[1].time), 5);
  // The far tower never stops.
  EXPECT_GE(AttacksBetween(*far, first, first + 4), 7);
  EXPECT_FALSE(far->Stunned());
  // Stunned now by the second blow, with its mark; the mark goes with the stun.
  EXPECT_TRUE(near->Stunned());
  ASSERT_NE(near->stunMark(), nullptr);
  EXPECT_EQ(near->stunMark()->transform().parent(), &near->transform());
  field.Steps(50 * 4);
  EXPECT_FALSE(near->Stunned());
  EXPECT_EQ(field.CountNamed("Dizzy"), 0);
}

// Only a standing tower draws a blow (not one still carried on the pointer), a stunned one
// is passed over for a fresh one, and a tower sold during the swing leaves the blow on nothing.
TEST_F(TowerStunTest, OnlyStandingUnstunnedTowersAreStruckAndASoldOneIsMissed) {
  Enemy* striker = AddStriker();
  auto* carried = field.AddTower<ProbeTower>("Carried", {2, 0, 0});
  carried->isStand = false;
  auto* dizzy = field.AddTower<ProbeTower>("Stunned", {-2, 0, 0});
  dizzy->Stun(30, {});
  field.Steps(1);
  EXPECT_FALSE(striker->striking());
  auto* fresh = field.AddTower<ProbeTower>("Fresh", {0, 0, -2});
  field.Steps(1);
  EXPECT_TRUE(striker->striking());
  EXPECT_TRUE(fresh->Remove());
  field.Steps(50);
  EXPECT_TRUE(blows.empty());
  EXPECT_FALSE(striker->striking());
  EXPECT_FALSE(carried->Stunned());
}

// An upgrade puts a new level on the same cells; it is as stunned as the old one for what is
// left of the stun, mark and all.
TEST_F(TowerStunTest, AnUpgradeKeepsTheStun) {
  GameObject& next = field.TemplateRoot("Next");
  next.tag = "Tower";
  next.AddComponent<ProbeTower>();
  auto* tower = field.AddTower<ProbeTower>("First", {2, 0, 0});
  tower->nextLvlTower = TowerField::PrefabOf(next);
  tower->Stun(3, mark);
  field.Steps(50);
  ASSERT_TRUE(tower->Upgrade());
  field.Steps(1);
  const std::vector<ProbeTower*> towers = field.All<ProbeTower>();
  ASSERT_EQ(towers.size(), 1u);
  EXPECT_TRUE(towers[0]->Stunned());
  EXPECT_NE(towers[0]->stunMark(), nullptr);
  field.Steps(50 * 2);
  EXPECT_FALSE(towers[0]->Stunned());
  EXPECT_EQ(field.CountNamed("Dizzy"), 0);
}

}  // namespace
}  // namespace gk
