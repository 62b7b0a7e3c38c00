// The four tower kinds' attacks: the cue, the projectile spawned (where, turned how, under
// which parent) and the combat values handed to it; and what happens to shots in the air
// when their tower is upgraded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/towers/archer_tower.h"
#include "game/towers/arrow.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/fireball.h"
#include "game/towers/mortar_tower.h"
#include "game/towers/shell.h"
#include "game/towers/sorcerer_tower.h"
#include "game/towers/wizard_tower.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

// An animator on the tower's figure that knows the state "Shot".
Animator* AddShotAnimator(Tower& tower) {
  // The animator sits on the figure, so tower.hero must already be set; AddTower does that before
  // it returns.
  auto* animator = tower.hero->AddComponent<Animator>();
  AnimatorState shot;
  shot.name = "Shot";
  shot.duration = 0.5f;
  // Adding the state plays nothing by itself, so a currentState() of "Shot" later on can only come
  // from the tower's attack.
  animator->states.push_back(shot);
  return animator;
}

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value.
// With no match it returns null, so callers assert on the pointer before reading it; with several
// it records a failure and returns the first.
template <class P>
P* OnlyOne(TowerField& field) {
  const std::vector<P*> all = field.All<P>();
  EXPECT_EQ(all.size(), 1u);
  return all.empty() ? nullptr : all[0];
}

// Each test gets its own field with one enemy at (3, 0, 1), about 3.2 units from the origin and so
// inside the towers' radius of 6. The tests set a target by hand and call Attack() directly, then
// look at the projectile before any frame moves it.
class TowerKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    enemy = field.AddEnemy("enemy", {3, 0, 1});
    field.Steps(1);
  }
  // A standing tower of kind T, turned a quarter to the right, holding the enemy.
  template <class T>
  T* Tower(float yaw = 90) {
    // The cooldown of 100 s is far longer than any test here runs.
    T* t = field.AddTower<T>("Tower", {0, 0, 0}, 6, 100);
    // The quarter turn makes the tower's rotation differ from world identity, so the tests can
    // tell which of the two a projectile received.
    t->transform().SetRotation(EulerToQuat({0, yaw, 0}));
    // Set by hand, so Attack() has a target without a frame in which the tower searches for one.
    t->target = enemy;
    return t;
  }
  // The class is written gk::Tower because the fixture's own Tower template hides that name in
  // this scope.
  [[nodiscard]] glm::vec3 Muzzle(const gk::Tower& t) const {
    // World position: the figure is 1 above the tower and the muzzle 1 above the figure, so a
    // tower at the origin gives (0, 2, 0). The point lies on the vertical axis, so yaw does not
    // move it.
    return t.hero->transform().Find("Muzzle")->position();
  }

  TowerField field;
  Enemy* enemy = nullptr;
};

TEST_F(TowerKindsTest, ArcherPlaysShotAndPutsAnUnturnedArrowUnderItselfWithItsValues) {
  auto* archer = Tower<ArcherTower>();
  archer->archerAnimator = AddShotAnimator(*archer);
  archer->arrow = field.ProjectileTemplate<Arrow>("Arrow", 2);
  // The four values all differ, so two of them swapped on the way to the arrow would show up
  // below.
  archer->damage = 12;
  archer->accuarcy = 3;
  archer->criticalChance = 0.25f;
  archer->damageMultiplier = 1.5f;
  archer->Attack();
  EXPECT_EQ(archer->archerAnimator->currentState(), "Shot");
  Arrow* arrow = OnlyOne<Arrow>(field);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->transform().parent(), &archer->transform());
  // The parent is turned by 90 degrees, so world identity means the arrow's local rotation cancels
  // that turn; the tolerance absorbs the rounding.
  EXPECT_LT(Angle(arrow->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f) << "world identity";
  EXPECT_LT(glm::distance(arrow->transform().position(), Muzzle(*archer)), 1e-5f);
  // Exact equality holds only because no frame has run since the spawn; one step of flight would
  // separate the two.
  EXPECT_EQ(arrow->startPos, arrow->transform().position());
  EXPECT_EQ(arrow->target.get(), enemy);
  EXPECT_EQ(arrow->damage, 12);
  EXPECT_EQ(arrow->accuarcy, 3);
  EXPECT_EQ(arrow->criticalChance, 0.25f);
  EXPECT_EQ(arrow->damageMultiplier, 1.5f);
}

TEST_F(TowerKindsTest, WizardPlaysShotAndCastsAFireballAtTheTopTurnedLikeTheTower) {
  auto* wizard = Tower<WizardTower>();
  wizard->wizardAnimator = AddShotAnimator(*wizard);
  // With the tower at 90 degrees and its figure at 200, the rotation check below shows which one
  // the fireball copies.
  wizard->hero->transform().SetRotation(EulerToQuat({0, 200, 0}));  // the figure's turn is not used
  wizard->fireball = field.ProjectileTemplate<Fireball>("Fireball", 2);
  wizard->damage = 20;
  wizard->criticalChance = 0.5f;
  wizard->damageMultiplier = 2;
  wizard->Attack();
  EXPECT_EQ(wizard->wizardAnimator->currentState(), "Shot");
  Fireball* fireball = OnlyOne<Fireball>(field);
  ASSERT_NE(fireball, nullptr);
  // No parent: the fireball is a root object of the scene, unlike the arrow.
  EXPECT_EQ(fireball->transform().parent(), nullptr);
  EXPECT_LT(Angle(fireball->transform().rotation(), wizard->transform().rotation()), 1e-3f);
  EXPECT_LT(glm::distance(fireball->startPos, Muzzle(*wizard)), 1e-5f);
  EXPECT_EQ(fireball->target.get(), enemy);
  EXPECT_EQ(fireball->damage, 20);
  EXPECT_EQ(fireball->criticalChance, 0.5f);
  EXPECT_EQ(fireball->damageMultiplier, 2);
}

TEST_F(TowerKindsTest, MortarFiresItsMuzzleEffectAndLobsAShellAtTheTop) {
  auto* mortar = Tower<MortarTower>();
  GameObject* muzzle = &mortar->hero->transform().Find("Muzzle")->gameObject();
  auto* flash = muzzle->AddComponent<ParticleSystem>();
  flash->playOnAwake = false;
  // Together with playOnAwake = false this keeps the effect silent beforehand, so isEmitting()
  // below must be the result of Attack().
  flash->Stop();
  mortar->shotEffect = flash;
  mortar->shell = field.ProjectileTemplate<Shell>("Shell", 1);
  mortar->damage = 60;
  mortar->AOERadius = 2.5f;
  mortar->Attack();
  EXPECT_TRUE(flash->isEmitting());
  Shell* shell = OnlyOne<Shell>(field);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->transform().parent(), nullptr);
  // Compared exactly, as a root object has no turned parent whose rotation would bring in
  // rounding.
  EXPECT_EQ(shell->transform().rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_LT(glm::distance(shell->startPos, Muzzle(*mortar)), 1e-5f);
  EXPECT_EQ(shell->target.get(), enemy);
  EXPECT_EQ(shell->damage, 60);
  EXPECT_EQ(shell->AOERadius, 2.5f);
}

TEST_F(TowerKindsTest, SorcererThrowsABottleUnderItselfWithoutAnyCue) {
  auto* sorcerer = Tower<SorcererTower>();
  sorcerer->sorcererAnimator = AddShotAnimator(*sorcerer);
  sorcerer->bottle = field.ProjectileTemplate<BottlePotion>("Bottle", 1);
  sorcerer->AOERadius = 1.75f;
  sorcerer->Attack();
  // The animator is attached and knows "Shot", so a cue would be visible; the empty name means no
  // state was played.
  EXPECT_EQ(sorcerer->sorcererAnimator->currentState(), "");
  BottlePotion* bottle = OnlyOne<BottlePotion>(field);
  ASSERT_NE(bottle, nullptr);
  EXPECT_EQ(bottle->transform().parent(), &sorcerer->transform());
  EXPECT_LT(Angle(bottle->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
  EXPECT_LT(glm::distance(bottle->startPos, Muzzle(*sorcerer)), 1e-5f);
  EXPECT_EQ(bottle->target.get(), enemy);
  EXPECT_EQ(bottle->AOERadius, 1.75f);
}

TEST_F(TowerKindsTest, AKindWithoutAProjectileTemplateShootsNothing) {
  auto* archer = Tower<ArcherTower>();
  archer->Attack();
  // The second attempt has a template, but one carrying a Shell instead of an Arrow. The check
  // below looks for the base class, so a stray Shell would count as well.
  archer->arrow = field.ProjectileTemplate<Shell>("NotAnArrow", 1);
  archer->Attack();
  field.Steps(1);
  EXPECT_TRUE(field.All<Projectile>().empty());
}

// The difference follows from parenting: an arrow is a child of its tower and goes when the tower
// is replaced, while a shell is a root object and keeps flying.
TEST_F(TowerKindsTest, AnUpgradeTakesArrowsInTheAirWithTheOldTowerWhileShellsFlyOn) {
  struct Case {
    const char* kind;
    // Whether the shot in the air during the upgrade still reaches the enemy; it decides both the
    // survival check and the expected damage.
    bool shotLands;
  };
  for (const Case c : {Case{"archer", false}, Case{"mortar", true}}) {
    TowerField local;
    // Health of 1000 outlasts all the damage dealt here, at most 54, so the raw pointer stays
    // valid to the end.
    Enemy* target = local.AddEnemy("enemy", {3, 0, 1}, 1000);
    local.Steps(1);
    gk::Tower* tower = nullptr;
    float levelTwoDamage = 0;
    if (std::string(c.kind) == "archer") {
      GameObject& next = local.TemplateRoot("Archer2");
      auto* two = next.AddComponent<ArcherTower>();
      two->arrow = local.ProjectileTemplate<Arrow>("Arrow2", 2);
      two->damage = levelTwoDamage = 33;
      // Without critical hits the arrow deals exactly 33, which the final sum relies on.
      two->criticalChance = 0;
      two->actionRadius = 6;
      two->cooldown = 100;
      auto* archer = local.AddTower<ArcherTower>("Tower", {0, 0, 0}, 6, 100);
      archer->arrow = local.ProjectileTemplate<Arrow>("Arrow", 2);
      archer->damage = 10;
      archer->accuarcy = 1;
      archer->nextLvlTower = TowerField::PrefabOf(next);
      tower = archer;
    } else {
      GameObject& next = local.TemplateRoot("Mortar2");
      auto* two = next.AddComponent<MortarTower>();
      two->shell = local.ProjectileTemplate<Shell>("Shell2", 1);
      two->damage = levelTwoDamage = 44;
      two->AOERadius = 2;
      two->actionRadius = 6;
      two->cooldown = 100;
      auto* mortar = local.AddTower<MortarTower>("Tower", {0, 0, 0}, 6, 100);
      mortar->shell = local.ProjectileTemplate<Shell>("Shell", 2);
      mortar->damage = 10;
      mortar->AOERadius = 2;
      mortar->nextLvlTower = TowerField::PrefabOf(next);
      tower = mortar;
    }
    local.Steps(2);  // finds, then shoots
    ASSERT_EQ(local.All<Projectile>().size(), 1u) << c.kind;
    // A Ref turns empty once its object is destroyed, so it can be checked after the upgrade, when
    // a raw pointer might dangle.
    const Ref<Projectile> inFlight = local.All<Projectile>()[0];
    local.Steps(3);
    tower->Upgrade();
    local.Steps(1);
    EXPECT_EQ(inFlight.empty(), !c.shotLands) << c.kind;

    // The next level finds the target and shoots with its own values.
    local.Steps(1);
    std::vector<Projectile*> fresh;
    for (Projectile* p : local.All<Projectile>()) {
      // The old shell may still be flying, so it is left out and only the new level's shot is
      // counted.
      if (p != inFlight.get()) fresh.push_back(p);
    }
    ASSERT_EQ(fresh.size(), 1u) << c.kind;
    if (auto* arrow = dynamic_cast<Arrow*>(fresh[0])) {
      EXPECT_EQ(arrow->damage, levelTwoDamage);
    }
    if (auto* shell = dynamic_cast<Shell*>(fresh[0])) {
      EXPECT_EQ(shell->damage, levelTwoDamage);
    }

    // 150 steps of 0.02 s are 3 s: time for the shots to land, but far below the 100 s cooldown,
    // so neither level shoots twice.
    local.Steps(150);
    EXPECT_TRUE(local.All<Projectile>().empty());
    // Archer: 0 + 33 = 33, as the first arrow vanished. Mortar: 10 + 44 = 54, as both shells hit.
    EXPECT_FLOAT_EQ(1000 - target->Health(), (c.shotLands ? 10 : 0) + levelTwoDamage) << c.kind;
  }
}

}  // namespace
}  // namespace gk::testing
