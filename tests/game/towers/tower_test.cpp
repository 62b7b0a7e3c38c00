// The tower base: which enemy it takes, how long it keeps it, when it attacks, how its figure
// turns, and its upgrade.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/sphere_collider.h"
#include "game/battlefield/path_finder.h"
#include "game/towers/arrow.h"
#include "game/towers/shell.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

TEST(TowerTargetSearch, ClosestEnemyInRangeWinsTiesGoToQueryOrderOthersAreIgnored) {
  struct Thing {
    const char* name;
    glm::vec3 at;
    bool enemy = true;    // tagged "Enemy" with an Enemy; else an untagged ball
    float radius = 0.5f;  // collider radius
  };
  struct Case {
    const char* title;
    std::vector<Thing> things;  // created in this order (the query's order)
    const char* expected;       // nullptr: no target
    bool standing = true;
  };
  const Case cases[] = {
      {"the closest of three",
       {{"far", {4, 0, 0}}, {"near", {0, 0, 2}}, {"mid", {-3, 0, 0}}},
       "near"},
      {"equal distance: the earlier created",
       {{"first", {3, 0, 0}}, {"second", {0, 0, 3}}, {"third", {-3, 0, 0}}},
       "first"},
      {"3-D distance counts height", {{"high", {1.8f, 1.5f, 0}}, {"low", {0, 0, 2}}}, "low"},
      {"a closer non-enemy is ignored",
       {{"rock", {0.5f, 0, 0}, false}, {"enemy", {3, 0, 0}}},
       "enemy"},
      {"only non-enemies", {{"rock", {1, 0, 0}, false}}, nullptr},
      {"out of range", {{"enemy", {7, 0, 0}}}, nullptr},
      {"collider reaching in from beyond the range", {{"big", {6, 0, 0}, true, 1.5f}}, "big"},
      {"a tower being dragged takes none", {{"enemy", {1, 0, 0}}}, nullptr, false},
  };
  for (const Case& c : cases) {
    TowerField field;
    for (const Thing& t : c.things) {
      if (t.enemy) {
        field.AddEnemy(t.name, t.at, 100, t.radius);
      } else {
        GameObject* rock = field.scene().CreateObject(t.name);
        rock->transform().SetPosition(t.at);
        rock->AddComponent<SphereCollider>()->radius = t.radius;
      }
    }
    auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5);
    tower->isStand = c.standing;
    field.Steps(1);
    Enemy* found = tower->Target();
    if (c.expected) {
      ASSERT_NE(found, nullptr) << c.title;
      EXPECT_EQ(found->gameObject()->name(), c.expected) << c.title;
    } else {
      EXPECT_EQ(found, nullptr) << c.title;
    }
    EXPECT_TRUE(tower->attacks.empty()) << c.title << ": the finding step never attacks";
  }
}

// A flier right by the tower and a walker further off: a tower whose shots burst on the ground
// takes the walker; one whose shots fly (or that names no shot) takes the flier; and the blast
// of a shell that passes fliers by leaves one beside its target whole.
TEST(TowerTargetSearch, TowersWhoseShotsBurstOnTheGroundPassFliersBy) {
  struct Case {
    const char* title;
    bool shellShot;  // the tower fires a ground-bursting shell; else an arrow
    const char* expected;
  };
  const Case cases[] = {{"a mortar", true, "walker"}, {"an archer", false, "flier"}};
  for (const Case& c : cases) {
    TowerField field;
    field.AddEnemy("flier", {1, 0, 0})->flier = true;
    field.AddEnemy("walker", {3, 0, 0});
    auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5);
    if (c.shellShot) {
      Shell* shell = nullptr;
      tower->shot = field.ProjectileTemplate<Shell>("Shell", 1, 3, &shell);
      shell->hitsFliers = false;
    } else {
      tower->shot = field.ProjectileTemplate<Arrow>("Arrow", 1);
    }
    field.Steps(1);
    ASSERT_NE(tower->Target(), nullptr) << c.title;
    EXPECT_EQ(tower->Target()->gameObject()->name(), c.expected) << c.title;
  }

  TowerField field;
  Enemy* walker = field.AddEnemy("walker", {0, 0, 0}, 1000);
  Enemy* flier = field.AddEnemy("flier", {0.5f, 0, 0}, 1000);
  flier->flier = true;
  field.Steps(1);
  auto* shell = field.scene().CreateObject("Shell")->AddComponent<Shell>();
  shell->SetInitialParameters(walker, 100, 4);
  shell->hitsFliers = false;
  shell->ApplyDamage();
  EXPECT_FLOAT_EQ(walker->Health(), 900);
  EXPECT_EQ(flier->Health(), 1000) << "the blast passes the flier by";
  shell->hitsFliers = true;
  shell->ApplyDamage();
  EXPECT_LT(flier->Health(), 1000) << "one that hits fliers reaches it";
}

// Four enemies in range, each walking a straight route to the keep at (10, 0): each mode
// takes its own.
TEST(TowerTargetSearch, EachTargetingModePicksItsEnemy) {
  struct Walker {
    const char* name;
    glm::vec3 at;
    float health;
  };
  // Walks left: near 9, mid 6, behind 13, side 10.97.
  const Walker walkers[] = {{"near", {1, 0, 0}, 80},
                            {"ahead", {4, 0, 0}, 50},
                            {"behind", {-3, 0, 0}, 120},
                            {"side", {0, 0, -4.5f}, 30}};
  const struct {
    TargetMode mode;
    const char* expected;
  } cases[] = {{TargetMode::Closest, "near"},
               {TargetMode::First, "ahead"},
               {TargetMode::Strongest, "behind"},
               {TargetMode::Weakest, "side"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(TargetModeWord(c.mode));
    TowerField field;
    std::vector<Enemy*> enemies;
    for (const Walker& w : walkers) enemies.push_back(field.AddEnemy(w.name, w.at, w.health));
    auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5);
    tower->isStand = false;
    field.Steps(1);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      auto* route = enemies[i]->gameObject()->AddComponent<PathFinder>();
      route->path = {Node(RoundToCell(walkers[i].at.x), RoundToCell(walkers[i].at.z)), Node(10, 0)};
      enemies[i]->path = route;
      enemies[i]->velocity = 0;
    }
    tower->SetTargetMode(c.mode);
    tower->Stand();
    field.Steps(1);
    ASSERT_NE(tower->Target(), nullptr);
    EXPECT_EQ(tower->Target()->gameObject()->name(), c.expected);
  }
  EXPECT_EQ(NextTargetMode(TargetMode::Weakest), TargetMode::Closest) << "the cycle comes round";
  for (const char* word : {"closest", "first", "strongest", "weakest"})
    EXPECT_STREQ(TargetModeWord(*ParseTargetMode(word)), word);
  EXPECT_FALSE(ParseTargetMode("nearest"));
}

TEST(TowerTargetSearch, AnEnemyWhosePositionIsBeyondTheRangeIsDroppedBeforeAnyAttack) {
  TowerField field;
  field.AddEnemy("big", {6, 0, 0}, 100, 1.5f);
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5);
  for (int i = 0; i < 20; ++i) {
    field.Steps(1);
    ASSERT_TRUE(tower->attacks.empty()) << "step " << i;
  }
}

TEST(TowerTargeting, KeepsItsTargetWhileInRangeAndSearchesAgainInTheStepItIsLost) {
  TowerField field;
  Enemy* first = field.AddEnemy("first", {4, 0, 0});
  Enemy* second = field.AddEnemy("second", {0, 0, -4.5f});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5, 100);
  field.Steps(1);
  ASSERT_EQ(tower->Target(), first);

  // A closer enemy does not take the place of the held one; exactly at the range it stays.
  TowerField::Move(*second, {0, 0, 1});
  TowerField::Move(*first, {5, 0, 0});
  field.Steps(3);
  EXPECT_EQ(tower->Target(), first);

  // Just beyond the range: dropped, and the new search of the same step takes the other.
  TowerField::Move(*first, {5.01f, 0, 0});
  field.Steps(1);
  EXPECT_EQ(tower->Target(), second);
  EXPECT_EQ(tower->attacks.size(), 1u) << "the switching step does not attack";

  // A target that dies is let go; with nobody left the tower holds none.
  TowerField::Move(*first, {20, 0, 0});
  second->Death();
  field.Steps(1);
  EXPECT_EQ(tower->Target(), nullptr);
  field.Steps(1);
  EXPECT_EQ(tower->Target(), nullptr);
}

TEST(TowerTargeting, AnEnemyThatDiedEarlierInTheStepIsNeitherKeptNorAttacked) {
  TowerField field;
  Enemy* dead = field.AddEnemy("dead", {1, 0, 0});
  Enemy* alive = field.AddEnemy("alive", {3, 0, 0});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5);
  field.Steps(1);
  ASSERT_EQ(tower->Target(), dead);
  // Died inside this frame, before the tower's step: its object is still readable.
  dead->TakeDamage(1000, 0);
  tower->FixedUpdate();
  EXPECT_NE(tower->Target(), dead);
  EXPECT_TRUE(tower->attacks.empty());
  // Once the dead one has been swept away at the end of a frame, the search takes the other.
  field.Steps(2);
  EXPECT_EQ(tower->Target(), alive);
}

TEST(TowerAttack, FirstAttackOneStepAfterTheFindThenOnlyStrictlyAfterTheCooldown) {
  TowerField field;
  field.AddEnemy("enemy", {2, 0, 0});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5, 1);
  field.Steps(1);
  EXPECT_TRUE(tower->attacks.empty());
  field.Steps(1);
  ASSERT_EQ(tower->attacks.size(), 1u);
  EXPECT_FLOAT_EQ(tower->attacks[0], 2 * Time::kFixedDeltaTime);
  field.Steps(250);
  ASSERT_GE(tower->attacks.size(), 4u);
  for (std::size_t i = 1; i < tower->attacks.size(); ++i) {
    const float gap = tower->attacks[i] - tower->attacks[i - 1];
    EXPECT_GT(gap, 1.0f) << "attack " << i;
    EXPECT_LE(gap, 1.0f + Time::kFixedDeltaTime + 1e-4f) << "attack " << i;
  }
}

TEST(TowerAttack, AtTimeScaleZeroTowersNeitherSearchTurnNorAttack) {
  TowerField field;
  field.AddEnemy("enemy", {3, 0, 0});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 5, 0.1f);
  const glm::quat figureBefore = tower->hero->transform().rotation();
  field.time().SetTimeScale(0);
  field.Steps(100);
  EXPECT_EQ(tower->Target(), nullptr);
  EXPECT_TRUE(tower->attacks.empty());
  EXPECT_EQ(tower->hero->transform().rotation(), figureBefore);
  field.time().SetTimeScale(1);
  field.Steps(2);
  EXPECT_EQ(tower->attacks.size(), 1u);
}

TEST(TowerLook, TheFigureSwingsByBoundedStepsAndComesToRestFacingTheTargetLevel) {
  TowerField field;
  // Behind the figure and above it: the turn stays on the ground plane.
  field.AddEnemy("enemy", {0, 3, -4});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0}, 6, 100);
  Transform& figure = tower->hero->transform();
  field.Steps(1);  // finds
  glm::vec3 before = figure.forward();
  for (int i = 0; i < 5; ++i) {
    field.Steps(1);
    const glm::vec3 now = figure.forward();
    // The tip moves at most 10 units per second towards the flat target vector; the engine
    // then keeps the direction of the result.
    EXPECT_LE(glm::distance(glm::normalize(before), now),
              10 * Time::kFixedDeltaTime * 1.5f + 1e-4f);
    before = now;
  }
  field.Steps(100);
  const glm::vec3 rest = figure.forward();
  EXPECT_NEAR(rest.x, 0, 1e-3f);
  EXPECT_NEAR(rest.y, 0, 1e-3f);
  EXPECT_NEAR(rest.z, -1, 1e-3f);
}

TEST(TowerLook, WithoutAFigureNothingTurns) {
  TowerField field;
  field.AddEnemy("enemy", {0, 0, -3});
  auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0});
  GameObject* figure = tower->hero.get();
  tower->hero = nullptr;
  field.Steps(5);
  EXPECT_EQ(figure->transform().rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(tower->attacks.size(), 1u);
}

// Level 1 and level 2 templates of the probe kind.
struct UpgradeLine {
  explicit UpgradeLine(TowerField& field) {
    GameObject& root2 = field.TemplateRoot("Probe2");
    root2.tag = "Tower";
    auto* t2 = root2.AddComponent<ProbeTower>();
    t2->upgradeCost = 999;
    t2->actionRadius = 5;
    level2 = TowerField::PrefabOf(root2);
  }
  Prefab level2;  // the last level: no next
};

TEST(TowerUpgrade, ReplacesTheTowerOnItsCellsStandingFreshAndOnlyOnce) {
  TowerField field;
  UpgradeLine line(field);
  field.AddEnemy("enemy", {3, 0, 4});
  auto* tower = field.AddTower<ProbeTower>("Tower", {3.5f, 0, 5.5f}, 5, 0.5f);
  tower->transform().SetRotation(EulerToQuat({0, 90, 0}));
  tower->upgradeCost = 70;
  tower->nextLvlTower = line.level2;
  tower->SetOccupiedPoints({{4, 6}, {4, 5}, {3, 6}, {3, 5}});
  GameObject* child = field.scene().CreateObject("InFlight", &tower->transform());
  field.Steps(3);
  ASSERT_NE(tower->Target(), nullptr);
  tower->SetTargetMode(TargetMode::Weakest);

  tower->Upgrade();
  tower->Upgrade();  // a second press in the same frame finds the tower already replaced
  EXPECT_EQ(tower->UpgradeCost(), 70) << "the old price stays readable for the caller";
  std::vector<ProbeTower*> towers = field.All<ProbeTower>();
  ASSERT_EQ(towers.size(), 1u);
  ProbeTower* next = towers[0];
  EXPECT_NE(next, tower);
  EXPECT_EQ(next->transform().position(), glm::vec3(3.5f, 0, 5.5f));
  EXPECT_EQ(next->transform().rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(next->transform().parent(), nullptr);
  ASSERT_EQ(next->occupiedPoints.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(next->occupiedPoints[i].x(), tower->occupiedPoints[i].x());
    EXPECT_EQ(next->occupiedPoints[i].y(), tower->occupiedPoints[i].y());
  }
  EXPECT_TRUE(next->isStand);
  EXPECT_EQ(next->targetMode(), TargetMode::Weakest) << "the player's targeting stays";
  EXPECT_EQ(next->Target(), nullptr);
  EXPECT_EQ(next->nextAttack, 0);

  Ref<GameObject> oldObject = tower->gameObject();
  Ref<GameObject> oldChild = child;
  field.Steps(1);
  EXPECT_TRUE(oldObject.empty());
  EXPECT_TRUE(oldChild.empty()) << "what flew under the old tower goes with it";
  field.Steps(1);
  EXPECT_EQ(next->attacks.size(), 1u);

  // The last level has no next: upgrading it changes nothing.
  next->Upgrade();
  field.Steps(1);
  EXPECT_EQ(field.All<ProbeTower>(), std::vector<ProbeTower*>{next});
}

TEST(TowerUpgrade, AForkThatCouldNotBeChosenIsRefusedWithTheFieldNamed) {
  TowerField field;
  UpgradeLine line(field);
  const Prefab noTower = TowerField::PrefabOf(field.TemplateRoot("Rock"));
  const auto branch = [](const char* name, int cost, Prefab tower) {
    TowerBranch b;
    b.name = name;
    b.cost = cost;
    b.tower = tower;
    return b;
  };
  struct Case {
    const char* what;
    bool alsoNext;
    TowerBranch second;
    const char* message;
  } cases[] = {
      {"a next level and branches", true, branch("B", 10, line.level2),
       "field \"branches\": a tower goes on either to its nextLvlTower or to one of its branches"},
      {"a branch without a name", false, branch("", 10, line.level2),
       "field \"branches[1].name\": expected the branch's name"},
      {"a price below 0", false, branch("B", -1, line.level2),
       "field \"branches[1].cost\": expected a price of 0 or more, got -1"},
      {"a template that is no tower", false, branch("B", 10, noTower),
       "field \"branches[1].tower\": expected a tower template, template \"Rock\" carries no tower"},
  };
  for (const Case& c : cases) {
    auto* tower = field.AddTower<ProbeTower>("Tower", {0, 0, 0});
    tower->branches = {branch("A", 10, line.level2), c.second};
    if (c.alsoNext) tower->nextLvlTower = line.level2;
    EXPECT_EQ(tower->CheckLoaded().rfind(c.message, 0), 0u) << c.what << ": " << tower->CheckLoaded();
  }
}

}  // namespace
}  // namespace gk::testing
