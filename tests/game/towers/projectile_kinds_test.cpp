// What each projectile kind does on arrival: the arrow's evasion roll and critical hit with
// their pop-ups, the fireball's critical hit, the shell's falloff over its blast, and the
// bottle's status effects over its area; and where the lobbed kinds aim.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/enemies/poison.h"
#include "game/enemies/weakness.h"
#include "game/towers/arrow.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/fireball.h"
#include "game/towers/shell.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

// Checks what a projectile does on arrival by calling SetInitialParameters and then ApplyDamage
// directly, so damage, pop-ups and effects are tested without a flight; only the aim and spin
// tests spawn a projectile and step the field. Each test places its enemies in a TowerField and
// runs one step first, because an enemy's position counts only once a step has recorded it. Where
// chance is involved, the field's generator and a local reference get the same seed, and the test
// repeats the draws in the order the projectile must make them. One draw more, fewer or swapped
// therefore shows up as a wrong result.
constexpr int kShots = 300;

// Replays each shot's two rolls from a reference generator and compares the health lost shot by
// shot, then the pop-up totals. The title checks at the end make sure each case really reached the
// situation it is named for.
TEST(ArrowHit, EvasionRollAndCriticalHitFollowTheRunsSeededDraws) {
  struct Case {
    const char* title;
    float agility, accuarcy, criticalChance;
    // Defaulted so that only the defence case has to name it.
    float PDef = 0;
  };
  const Case cases[] = {
      {"half the rolls evade", 0.5f, 1, 0.3f},
      {"accuracy equal to agility always misses", 2, 2, 1},
      {"no critical chance", 1, 4, 0},
      {"every hit critical", 1, 4, 1},
      {"physical defence reduces arrows", 0, 1, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    TowerField field;
    field.AddHud();
    Enemy* enemy = field.AddEnemy("enemy", {3, 0, 2}, 1000);
    enemy->agility = c.agility;
    enemy->PDef = c.PDef;
    enemy->MDef = 1;  // arrows are physical: a full magical defence changes nothing
    field.Steps(1);

    constexpr float kDamage = 10, kMultiplier = 3;
    // Seeded after the field and enemy are set up, so draws made during the setup cannot shift the
    // sequence away from the reference.
    field.random().Seed(99);
    Random reference(99);
    int expectedCrits = 0, expectedMisses = 0;
    GameObject* holder = field.scene().CreateObject("Arrow");
    auto* arrow = holder->AddComponent<Arrow>();
    for (int i = 0; i < kShots; ++i) {
      // Refilled before every shot: 300 shots of up to 30 damage would otherwise kill the enemy
      // early, and each loss is measured from 1000.
      enemy->health = 1000;
      arrow->SetInitialParameters(enemy, kDamage, c.accuarcy, c.criticalChance, kMultiplier);
      arrow->ApplyDamage();
      // The critical roll comes first and the accuracy roll second, and both are drawn even for a
      // miss. Skipping the first on a miss would put all later shots out of step.
      const float r1 = reference.Range(0.0f, 1.0f);
      const float r2 = reference.Range(0.0f, c.accuarcy);
      float expectedLoss = 0;
      // Strictly greater: with accuracy and agility both 2 the roll cannot exceed 2, so every shot
      // misses. With accuracy 1 and agility 0.5 about half of them hit.
      if (r2 > c.agility) {
        const bool crit = r1 < c.criticalChance;
        expectedCrits += crit ? 1 : 0;
        // Defence is taken off after the multiplier. With PDef 0.25 a critical hit costs 10 * 3 *
        // 0.75 = 22.5 and a plain one 7.5.
        expectedLoss = (crit ? kDamage * kMultiplier : kDamage) * (1 - c.PDef);
      } else {
        ++expectedMisses;
      }
      ASSERT_FLOAT_EQ(1000 - enemy->Health(), expectedLoss) << c.title << ", shot " << i;
    }
    // No step runs after the first shot, so the pop-ups of all the shots are still there to be
    // counted.
    EXPECT_EQ(field.CountNamed("Crit"), expectedCrits) << c.title;
    EXPECT_EQ(field.CountNamed("Miss"), expectedMisses) << c.title;
    const std::string title = c.title;
    if (title == "accuracy equal to agility always misses") {
      EXPECT_EQ(expectedMisses, kShots);
    }
    if (title == "no critical chance") {
      EXPECT_EQ(expectedCrits, 0);
    }
    if (title == "every hit critical") {
      EXPECT_EQ(expectedCrits, kShots - expectedMisses);
    }
    if (title == "half the rolls evade") {
      // Wide bounds, 100 to 200 around an expected 150: they only show that the seed gives a real
      // mix of hits and misses.
      EXPECT_GT(expectedMisses, kShots / 3);
      EXPECT_LT(expectedMisses, 2 * kShots / 3);
    }
  }
}

TEST(ArrowHit, PopUpsAppearAtTheTargetsRecordedPosition) {
  TowerField field;
  field.AddHud();
  Enemy* enemy = field.AddEnemy("enemy", {3, 0, 2});
  field.Steps(1);
  TowerField::Move(*enemy, {9, 0, 9});  // recorded only in its next step
  GameObject* holder = field.scene().CreateObject("Arrow");
  auto* arrow = holder->AddComponent<Arrow>();
  arrow->SetInitialParameters(enemy, 1, 1, 1, 2);
  // The accuracy roll reaches at most 1, so it cannot beat an agility of 5.
  enemy->agility = 5;  // misses
  arrow->ApplyDamage();
  enemy->agility = -1;  // hits, critically (every roll below 1)
  arrow->ApplyDamage();
  for (const char* name : {"Miss", "Crit"}) {
    GameObject* popup = field.scene().Find(name);
    ASSERT_NE(popup, nullptr) << name;
    const glm::vec3 at = popup->transform().position();
    // Only x and z are compared, since the height differs between the two pop-ups.
    EXPECT_EQ(glm::vec2(at.x, at.z), glm::vec2(3, 2)) << name;
    // The second of two at one enemy in one moment stands above the first, not on it.
    EXPECT_EQ(at.y > 0, std::string(name) == "Crit") << name;
  }
}

// The enemy would evade any arrow and fully resist magic, so a loss of exactly the halved damage
// shows that neither agility nor MDef is consulted.
TEST(FireballHit, NeverMissesMayHitCriticallyAndCountsAsPhysicalDamage) {
  for (const float chance : {0.0f, 0.4f, 1.0f}) {
    TowerField field;
    field.AddHud();
    Enemy* enemy = field.AddEnemy("enemy", {3, 0, 2}, 1000);
    enemy->agility = 100;  // evasion plays no part
    enemy->PDef = 0.5f;
    enemy->MDef = 1;
    field.Steps(1);
    field.random().Seed(5);
    Random reference(5);
    float expectedLoss = 0;
    GameObject* holder = field.scene().CreateObject("Fireball");
    auto* fireball = holder->AddComponent<Fireball>();
    for (int i = 0; i < kShots; ++i) {
      enemy->health = 1000;
      fireball->SetInitialParameters(enemy, 8, chance, 2.5f);
      fireball->ApplyDamage();
      // One draw a shot, for the critical hit alone; an extra evasion roll would break the match.
      // With PDef 0.5 a critical hit costs 8 * 2.5 * 0.5 = 10 and a plain one 4.
      const float loss = (reference.Range(0.0f, 1.0f) < chance ? 8 * 2.5f : 8) * 0.5f;
      ASSERT_FLOAT_EQ(1000 - enemy->Health(), loss) << "chance " << chance << ", shot " << i;
      expectedLoss += loss;
    }
    if (chance == 0) {
      EXPECT_FLOAT_EQ(expectedLoss, kShots * 4.0f);
    }
    if (chance == 1) {
      EXPECT_FLOAT_EQ(expectedLoss, kShots * 10.0f);
    }
    EXPECT_EQ(field.CountNamed("Crit") + field.CountNamed("Miss"), 0) << "no pop-ups";
  }
}

// One blast hits a row of enemies at growing distances, so all cases share the same centre and the
// same query.
TEST(ShellBlast, FullDamageAtTheCentreFallingLinearlyToNothingAtTheRim) {
  struct Case {
    float x;             // distance from the blast centre along x
    float expectedLoss;  // of 100 damage, radius 4
    bool hit;            // TakeDamage called (the panel shows even for 0)
    float colliderRadius = 0.5f;
  };
  // The loss is 100 * (1 - x / 4): at 1 it is 75, at 2.5 it is 37.5. At exactly 4 the enemy still
  // counts as hit, for 0 damage, which is why the hit flag is checked apart from the loss.
  const Case cases[] = {
      {0, 100, true},
      {1, 75, true},
      {2.5f, 37.5f, true},
      {4, 0, true},
      {4.4f, 0, false},  // collider touches the blast, position beyond the rim:
                         // skipped
      {6, 0, false},     // outside the query altogether
  };
  TowerField field;
  std::vector<Enemy*> enemies;
  int row = 0;
  for (const Case& c : cases) {
    enemies.push_back(
        field.AddEnemy("e" + std::to_string(row), {10 + c.x, 0, 20}, 1000, c.colliderRadius));
    ++row;
  }
  // The enemy at distance 0 is the target, which puts the blast centre at (10, 0, 20).
  Enemy* target = enemies[0];
  field.Steps(1);
  GameObject* holder = field.scene().CreateObject("Shell");
  auto* shell = holder->AddComponent<Shell>();
  shell->SetInitialParameters(target, 100, 4);
  EXPECT_EQ(shell->endPos, glm::vec3(10, 0, 20)) << "scatter 0 aims at the target's position";
  shell->ApplyDamage();
  // The shell never flew, so the blast has to be centred on the aim point.
  EXPECT_EQ(shell->damagePoint, shell->endPos);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FLOAT_EQ(1000 - enemies[i]->Health(), cases[i].expectedLoss) << "at " << cases[i].x;
    EXPECT_EQ(enemies[i]->isDamaged, cases[i].hit) << "at " << cases[i].x;
  }
  // The formula on its own, including a blast without size.
  EXPECT_FLOAT_EQ(Shell::BlastDamage(3, 40, 4), 10);
  // A zero radius must give 0 and not the undefined 0 / 0.
  EXPECT_EQ(Shell::BlastDamage(0, 40, 0), 0);
}

TEST(ShellBlast, DefencesApplyAndAnEnemyKilledByTheBlastIsLeftAloneByTheNext) {
  TowerField field;
  Enemy* armoured = field.AddEnemy("armoured", {0, 0, 0}, 1000);
  armoured->PDef = 0.5f;
  armoured->MDef = 1;
  // At distance 1 of 4 the blast deals 75, well over its 10 health.
  Enemy* weak = field.AddEnemy("weak", {1, 0, 0}, 10);
  field.Steps(1);
  GameObject* holder = field.scene().CreateObject("Shell");
  auto* shell = holder->AddComponent<Shell>();
  shell->SetInitialParameters(armoured, 100, 4);
  shell->ApplyDamage();
  // Full damage at the centre, halved by PDef: 50 a blast. The full MDef would have cancelled it
  // if shells were magical.
  EXPECT_FLOAT_EQ(armoured->Health(), 950);
  EXPECT_TRUE(weak->gone());
  // A second blast in the same step finds the killed one gone and leaves it alone.
  const float weakHealth = weak->Health();
  shell->ApplyDamage();
  EXPECT_EQ(weak->Health(), weakHealth);
  EXPECT_FLOAT_EQ(armoured->Health(), 900);
}

TEST(LobbedAim, TheScatterOffsetIsDrawnOnceOnThePositiveSideAndKeptForTheFlight) {
  for (const float scatter : {0.0f, 1.5f}) {
    TowerField field;
    Enemy* enemy = field.AddEnemy("enemy", {5, 0, 5});
    field.Steps(1);
    Shell* shellTemplate = nullptr;
    const Prefab shellPrefab = field.ProjectileTemplate<Shell>("Shell", 1, 3, &shellTemplate);
    shellTemplate->scatter = scatter;
    BottlePotion* bottleTemplate = nullptr;
    const Prefab bottlePrefab =
        field.ProjectileTemplate<BottlePotion>("Bottle", 1, 3, &bottleTemplate);
    bottleTemplate->scatter = scatter;

    field.random().Seed(17);
    // Shell and bottle share the run's generator, so the reference is read in the order they are
    // given their parameters: two draws for the shell, then two for the bottle.
    Random reference(17);
    auto* shell = field.Spawn<Shell>(shellPrefab, {0, 1, 0});
    shell->SetInitialParameters(enemy, 1, 1);
    auto* bottle = field.Spawn<BottlePotion>(bottlePrefab, {0, 1, 0});
    bottle->SetInitialParameters(enemy, 1);
    for (const glm::vec3 offset : {shell->randomPos, bottle->randomPos}) {
      const float u1 = reference.Range(0.0f, 1.0f);
      const float u2 = reference.Range(0.0f, 1.0f);
      // The first draw scales x and the second z, each from 0 up to the scatter, and the height is
      // left alone.
      EXPECT_EQ(offset, glm::vec3(u1 * scatter, 0, u2 * scatter)) << "scatter " << scatter;
    }
    EXPECT_EQ(shell->endPos, enemy->Position() + shell->randomPos);
    EXPECT_EQ(bottle->endPos, enemy->Position() + bottle->randomPos);
    TowerField::Move(*enemy, {6, 0, 5});
    // The enemy records its move in its next step; the second step lets both projectiles read it,
    // whichever component runs first.
    field.Steps(2);
    EXPECT_EQ(shell->endPos, glm::vec3(6, 0, 5) + shell->randomPos) << "renewed, same offset";
    EXPECT_EQ(bottle->endPos, glm::vec3(6, 0, 5) + bottle->randomPos) << "renewed, same offset";
  }
}

// Effects are told apart by id, not by template: the poison thrown beforehand comes from another
// template but has the same id as the bottle's, so the bottle must not add its own.
TEST(BottleArea, EveryEnemyTouchingTheAreaGetsEachEffectUnlessItCarriesThatIdAlready) {
  TowerField field;
  GameObject& poisonRoot = field.TemplateRoot("Poison");
  auto* poison = poisonRoot.AddComponent<Poison>();
  poison->id = 1;
  poison->duration = 100;
  // No damage from the poison, so the final health check speaks for the bottle alone.
  poison->damage = 0;
  GameObject& weaknessRoot = field.TemplateRoot("Weakness");
  auto* weakness = weaknessRoot.AddComponent<Weakness>();
  weakness->id = 2;
  weakness->duration = 100;
  GameObject& otherPoisonRoot = field.TemplateRoot("OtherPoison");
  auto* otherPoison = otherPoisonRoot.AddComponent<Poison>();
  otherPoison->id = 1;
  otherPoison->duration = 100;

  Enemy* target = field.AddEnemy("target", {0, 0, 0});
  Enemy* poisoned = field.AddEnemy("poisoned", {1.5f, 0, 0});
  // Touching is enough for a bottle of radius 2, while a shell skips an enemy whose position lies
  // beyond its rim.
  Enemy* edge = field.AddEnemy("edge", {2.4f, 0, 0});  // position outside, collider inside
  Enemy* outside = field.AddEnemy("outside", {0, 0, 4});
  field.Steps(1);
  poisoned->ThrowBuff(TowerField::PrefabOf(otherPoisonRoot));
  ASSERT_EQ(poisoned->buffs.size(), 1u);
  // Kept to tell the running effect from a replacement with the same id, which the list of ids
  // alone could not show.
  Buff* earlier = poisoned->buffs[0];

  GameObject* holder = field.scene().CreateObject("Bottle");
  auto* bottle = holder->AddComponent<BottlePotion>();
  bottle->buffs = {TowerField::PrefabOf(poisonRoot), TowerField::PrefabOf(weaknessRoot)};
  bottle->SetInitialParameters(target, 2);
  bottle->ApplyDamage();
  EXPECT_EQ(bottle->influencePoint, glm::vec3(0));

  // Ids in the order the effects were added, so the comparisons also check that the bottle gives
  // them in its own list's order.
  auto ids = [](const Enemy* e) {
    std::vector<int> out;
    for (const Buff* b : e->buffs) out.push_back(b->buffId());
    return out;
  };
  EXPECT_EQ(ids(target), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(poisoned), (std::vector<int>{1, 2}));
  EXPECT_EQ(poisoned->buffs[0], earlier) << "the running effect of that id stays";
  EXPECT_EQ(ids(edge), (std::vector<int>{1, 2}));
  EXPECT_TRUE(outside->buffs.empty());
  EXPECT_EQ(target->Health(), 100) << "the bottle itself deals no damage";
}

TEST(BottleFlight, SpinsFifteenDegreesAboutItsOwnRightAxisEveryStep) {
  TowerField field;
  Enemy* enemy = field.AddEnemy("enemy", {8, 0, 0});
  auto* bottle =
      field.Spawn<BottlePotion>(field.ProjectileTemplate<BottlePotion>("Bottle", 0.5f), {0, 1, 0});
  bottle->SetInitialParameters(enemy, 1);
  for (int step = 1; step <= 10; ++step) {
    field.Steps(1);
    // The bottle starts unturned and a spin about its right axis leaves that axis in place, so the
    // steps simply add up about the world right: 15 degrees after one, 150 after ten.
    const glm::quat expected = glm::angleAxis(glm::radians(15.0f * step), kRight);
    EXPECT_LT(Angle(bottle->transform().rotation(), expected), 0.01f) << "step " << step;
  }
}

}  // namespace
}  // namespace gk::testing
