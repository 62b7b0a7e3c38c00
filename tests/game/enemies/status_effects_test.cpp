// Status effects on an enemy: poison ticks and its end, weakness lowering and restoring the
// four stats, one active effect per id, and two ids restoring what each found.
#include <gtest/gtest.h>

#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"
#include "game/level/test_level.h"

namespace gk::testing {
namespace {

// Puts timed effects on an enemy in a small test level and checks its health, stats, speed and
// icons as game time moves on. The helpers build effect templates that share one icon, a test
// throws them at a spawned enemy with ThrowBuff, and Frames or Seconds then advances the level. An
// effect starts in the first frame after the throw and first acts in the next, so the tests run
// two frames before they read a result. The waits stop a little before or after a tick or an end,
// never exactly on it.
class StatusEffectsTest : public ::testing::Test {
 protected:
  TestLevel level;
  // Built by a member initializer, so it must stay declared after level, whose templates MakeIcon
  // uses, and it exists before SetUp loads the level.
  Prefab icon = MakeIcon();

  void SetUp() override {
    level.Load();
    level.Frames(1);
  }
  Prefab MakeIcon() {
    GameObject& root = level.templates().Root("Icon");
    auto* ui = Attach<BuffUI>(root);
    ui->image = Attach<Image>(root);
    return TemplateLibrary::PrefabOf(root);
  }
  Prefab PoisonTemplate(int id, float duration, float interval, float damage) {
    GameObject& root = level.templates().Root("Poison");
    auto* p = Attach<Poison>(root);
    p->id = id;
    p->duration = duration;
    p->interval = interval;
    p->damage = damage;
    p->bufItemUI = icon;
    return TemplateLibrary::PrefabOf(root);
  }
  Prefab WeaknessTemplate(int id, float duration, glm::vec4 fractions) {
    GameObject& root = level.templates().Root("Weakness");
    auto* w = Attach<Weakness>(root);
    w->id = id;
    w->duration = duration;
    w->velocityPercent = fractions.x;
    w->agilityPercent = fractions.y;
    w->MDefPercent = fractions.z;
    w->PDefPercent = fractions.w;
    w->bufItemUI = icon;
    return TemplateLibrary::PrefabOf(root);
  }
  // An enemy standing still (no route: the tower's own cell), so only the effects act on it.
  Enemy& Spawn(const EnemyStats& stats) {
    GameObject* copy =
        EnemyFactory::current->Generate(level.EnemyTemplate("E", stats), level.towerAt);
    level.Frames(1);
    Enemy& e = *copy->GetComponent<Enemy>();
    e.SetTarget(nullptr);
    return e;
  }
  // Counts the children of the enemy's buff panel, which come to one per running effect, however
  // many doses it has taken.
  [[nodiscard]] std::size_t Icons(const Enemy& e) const {
    return e.GetBuffPanel()->transform().childCount();
  }
};

TEST_F(StatusEffectsTest, PoisonTicksInItsFirstFrameThenEveryIntervalAndEnds) {
  // With PDef at 0.9, a tick that respected armour would take about 0.5 instead of the full 5.
  Enemy& e = Spawn({.health = 100, .PDef = 0.9f});
  e.ThrowBuff(PoisonTemplate(1, 2.5f, 1, 5));
  EXPECT_TRUE(e.isDamaged);
  ASSERT_EQ(e.buffs.size(), 1u);
  level.Frames(1);  // the effect starts
  level.Frames(1);  // its first frame
  EXPECT_EQ(e.Health(), 95) << "defences do not reduce poison";
  EXPECT_EQ(Icons(e), 1u);
  level.Seconds(0.9);
  EXPECT_EQ(e.Health(), 95);
  level.Seconds(0.2);
  EXPECT_EQ(e.Health(), 90);
  // This runs to about 3.1 s, past where a fourth tick would fall, so 85 also shows that the end
  // at 2.5 s cancels it.
  level.Seconds(2);
  EXPECT_EQ(e.Health(), 85) << "ticks at 0, 1 and 2 s of a 2.5 s poison";
  EXPECT_TRUE(e.buffs.empty());
  EXPECT_EQ(Icons(e), 0u);
  EXPECT_EQ(e.gameObject()->transform().childCount(), 0u) << "the effect's object is gone";
  e.ThrowBuff(PoisonTemplate(1, 3, 1, 5));  // the id is free again
  EXPECT_EQ(e.buffs.size(), 1u);
}

TEST_F(StatusEffectsTest, FurtherDosesStackPoisonUpToItsLimitAndRenewIt) {
  Enemy& e = Spawn({.health = 1000});
  const Prefab dose = [&] {
    Prefab p = PoisonTemplate(1, 2, 1, 5);
    // Set on the template itself before any throw, so each dose made from it carries the limit of
    // 2.
    p.root->GetComponent<Poison>()->maxStacks = 2;
    return p;
  }();
  e.ThrowBuff(dose);
  level.Frames(2);
  EXPECT_EQ(e.Health(), 995);
  level.Seconds(1.5);  // ticked at 1 s; 0.5 s of the 2 left
  EXPECT_EQ(e.Health(), 990);
  e.ThrowBuff(dose);
  e.ThrowBuff(dose);  // beyond the limit: no third stack
  EXPECT_EQ(e.buffs.size(), 1u);
  EXPECT_EQ(Icons(e), 1u);
  // Two stacks take 2 x 5 = 10 in one tick, 990 to 980; a third stack would have left 975.
  level.Seconds(0.55);  // the 2 s tick, at two stacks
  EXPECT_EQ(e.Health(), 980);
  level.Seconds(1.0);  // renewed to 2 s at the second dose: one more tick at 3 s
  EXPECT_EQ(e.Health(), 970);
  // The renewed poison ends near 1.5 + 2 = 3.5 s, so the tick due at 4 s never comes and health
  // stays at 970.
  level.Seconds(1.0);
  EXPECT_TRUE(e.buffs.empty());
  EXPECT_EQ(e.Health(), 970);
}

TEST_F(StatusEffectsTest, APoisonTickThatKillsPaysOnceAndEndsWithTheEnemy) {
  Enemy& e = Spawn({.deathCost = 9, .health = 60});
  const int coins = level.gm().GetCoins();
  e.ThrowBuff(PoisonTemplate(1, 5, 1, 50));
  // The enemy is destroyed during the wait, so afterwards only this Ref may be asked about it; e
  // would dangle.
  const Ref<Enemy> ref = &e;
  // The first tick leaves 60 - 50 = 10 and the one at 1 s kills, with almost 4 s of poison still
  // to run.
  level.Seconds(1.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(level.gm().GetCoins(), coins + 9);
  EXPECT_EQ(level.CountOf("death"), 1);
  EXPECT_TRUE(level.scene().FindObjectsOfType<Poison>().empty());
}

TEST_F(StatusEffectsTest, WeaknessLowersTheFourStatsForItsDurationAndRestoresThem) {
  struct Case {
    glm::vec4 fractions;  // velocity, agility, MDef, PDef
    glm::vec4 during;
  };
  // Each stat is multiplied by one minus its fraction: in the last case 4 x 0.75 = 3, 0.4 x 0.5 =
  // 0.2, 0.5 x 0.9 = 0.45 and 0.2 x 0.5 = 0.1.
  const Case cases[] = {
      {{0.5f, 0, 0, 0}, {2, 0.4f, 0.5f, 0.2f}},
      {{1, 1, 1, 1}, {0, 0, 0, 0}},
      {{0, 0, 0, 0}, {4, 0.4f, 0.5f, 0.2f}},
      {{0.25f, 0.5f, 0.1f, 0.5f}, {3, 0.2f, 0.45f, 0.1f}},
  };
  for (const Case& c : cases) {
    Enemy& e = Spawn({.velocity = 4, .agility = 0.4f, .MDef = 0.5f, .PDef = 0.2f});
    e.ThrowBuff(WeaknessTemplate(2, 1, c.fractions));
    level.Frames(2);
    const glm::vec4 during(e.Velocity(), e.Agility(), e.MDefence(), e.PDefence());
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(during[i], c.during[i]) << i;
    level.Seconds(1.1);
    EXPECT_EQ(e.Velocity(), 4);
    EXPECT_FLOAT_EQ(e.Agility(), 0.4f);
    EXPECT_FLOAT_EQ(e.MDefence(), 0.5f);
    EXPECT_FLOAT_EQ(e.PDefence(), 0.2f);
    EXPECT_TRUE(e.buffs.empty());
    EXPECT_EQ(Icons(e), 0u);
  }
}

TEST_F(StatusEffectsTest, TheSlowedEnemyWalksAtTheLoweredSpeed) {
  // Generated directly because Spawn clears the target, and this enemy has to walk.
  GameObject* copy =
      EnemyFactory::current->Generate(level.EnemyTemplate("W", {.velocity = 4}), {2, 0, 10});
  level.Frames(1);
  Enemy& e = *copy->GetComponent<Enemy>();
  e.ThrowBuff(WeaknessTemplate(2, 1, {0.5f, 0, 0, 0}));
  level.Frames(2);
  // Measured once the weakness acts, so the whole stretch is at 4 x 0.5 = 2 units a second, 1 unit
  // in 0.5 s.
  const float x0 = e.transform().position().x;
  level.Seconds(0.5);
  EXPECT_NEAR(e.transform().position().x - x0, 1.0f, 0.05f) << "2 units a second";
  level.Seconds(0.6);
  const float x1 = e.transform().position().x;
  level.Seconds(0.25);
  EXPECT_NEAR(e.transform().position().x - x1, 1.0f, 0.05f) << "4 units a second again";
}

TEST_F(StatusEffectsTest, ASameIdEffectIsNeitherStackedNorRenewed) {
  Enemy& e = Spawn({.velocity = 4});
  const Prefab weak = WeaknessTemplate(3, 1, {0.5f, 0, 0, 0});
  e.ThrowBuff(weak);
  level.Seconds(0.5);
  Weakness* running = e.gameObject()->GetComponentInChildren<Weakness>();
  ASSERT_NE(running, nullptr);
  // The running copy counts its own duration down, so this is the time left, not the template's 1
  // s.
  const float left = running->duration;
  e.ThrowBuff(weak);
  e.ThrowBuff(WeaknessTemplate(3, 10, {1, 1, 1, 1}));  // same id, another template
  level.Frames(1);
  EXPECT_EQ(e.buffs.size(), 1u);
  EXPECT_EQ(e.scene().FindObjectsOfType<Weakness>().size(), 1u);
  EXPECT_EQ(Icons(e), 1u);
  EXPECT_EQ(e.Velocity(), 2) << "not lowered twice";
  EXPECT_NEAR(running->duration, left - 1.0f / 60, 1e-4) << "not renewed";
  // About 1.1 s after the first throw: an effect renewed at 0.5 s would still hold the speed at 2.
  level.Seconds(0.6);
  EXPECT_EQ(e.Velocity(), 4);
}

TEST_F(StatusEffectsTest, TwoIdsEachRestoreWhatTheyFound) {
  Enemy& e = Spawn({.velocity = 4});
  e.ThrowBuff(WeaknessTemplate(1, 1, {0.5f, 0, 0, 0}));
  level.Frames(2);
  EXPECT_EQ(e.Velocity(), 2);
  // This one finds 2, not 4, so it lowers the speed to 1 and keeps 2 as the value to bring back.
  // It must outlast the first for the order of endings checked below.
  e.ThrowBuff(WeaknessTemplate(2, 2, {0.5f, 0, 0, 0}));
  level.Frames(2);
  EXPECT_EQ(e.Velocity(), 1);
  level.Seconds(1);  // the earlier one ends first and brings back what it found
  EXPECT_EQ(e.Velocity(), 4);
  level.Seconds(1.1);  // the later one brings back the value the earlier one had lowered
  EXPECT_EQ(e.Velocity(), 2);
  EXPECT_TRUE(e.buffs.empty());
}

}  // namespace
}  // namespace gk::testing
