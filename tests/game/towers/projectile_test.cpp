// Projectile flight: the curve formulas, where each step places a projectile, when it
// arrives, how it follows a moving target, what a target lost in flight leaves, and the
// flight and hit effects.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "game/enemies/poison.h"
#include "game/towers/arrow.h"
#include "game/towers/bezier.h"
#include "game/towers/bottle_potion.h"
#include "game/towers/fireball.h"
#include "game/towers/shell.h"
#include "tests/game/towers/tower_field.h"

namespace gk::testing {
namespace {

// 12.5 curve units per second over a 0.02 s step is exactly 0.25 per step.
constexpr float kQuarterPerStep = 12.5f;

// The failure is non-fatal, so the caller's loop goes on and reports every bad point. The bound is
// inclusive, and a NaN coordinate fails too, because a comparison with NaN is false.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
  EXPECT_LE(glm::distance(a, b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                            << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(Bezier, QuadraticPointAndAbsoluteMiddleHeight) {
  const glm::vec3 p1{0, 0, 0}, p2{2, 4, 2}, p3{4, 0, 0};
  struct Case {
    float t;
    glm::vec3 expected;
  };
  // Each expected point is (1-t)^2 p1 + 2(1-t)t p2 + t^2 p3. At t = 0.25 the weights are 0.5625,
  // 0.375 and 0.0625, so x = 0.375 * 2 + 0.0625 * 4 = 1 and y = 0.375 * 4 = 1.5.
  const Case cases[] = {
      {0, p1},           {1, p3}, {0.5f, {2, 2, 1}}, {0.25f, {1, 1.5f, 0.75f}},
      {2, {8, -16, -8}},  // not clamped: (1-t)^2 = 1, 2(1-t)t = -4, t^2 = 4
  };
  for (const Case& c : cases) {
    ExpectNear(Bezier::PointOnBezier(p1, p2, p3, c.t), c.expected, 1e-5f,
               "t=" + std::to_string(c.t));
  }
  // The middle point's height is absolute: the ends' heights play no part.
  EXPECT_EQ(Bezier::MiddlePoint({0, 7, 2}, {4, -3, 6}, 1.5f), glm::vec3(2, 1.5f, 4));
  // Below both ends the curve sags under the straight line; nothing clamps it.
  const glm::vec3 a{0, 5, 0}, b{4, 5, 0};
  // With both ends at height 5 and the middle point at 1, the height halfway is 0.25 * 5 + 0.5 * 1
  // + 0.25 * 5 = 3.
  EXPECT_LT(Bezier::PointOnBezier(a, Bezier::MiddlePoint(a, b, 1), b, 0.5f).y, 5);
}

// A step first places the arrow at the current parameter and then advances it. At 0.25 a step the
// placements are 0, 0.25, 0.5, 0.75 and 1, which takes five steps, and the sixth is the arrival.
TEST(ProjectileFlight, AnAimedKindIsPlacedAtEveryStepOfItsParameterAndArrivesOneStepAfterTheLast) {
  TowerField field;
  Enemy* enemy = field.AddEnemy("enemy", {4, 0, 0}, 1000);
  Arrow* arrow =
      field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>("Arrow", kQuarterPerStep, 3), {0, 1, 0});
  arrow->SetInitialParameters(enemy, 10, 1, 0, 1);
  // The end is the enemy's damage point, which the field puts one unit above its position (4, 0,
  // 0). The flight starts at the same height, so only the middle point lifts the curve.
  const glm::vec3 start{0, 1, 0}, end{4, 1, 0};
  const glm::vec3 middle = Bezier::MiddlePoint(start, end, 3);
  // The raw pointer dangles once the projectile is destroyed, so this reference is asked first.
  // The ASSERT in the loop leaves the test before a dead arrow could be read.
  const Ref<Arrow> alive = arrow;
  for (int k = 0; k <= 4; ++k) {
    field.Steps(1);
    ASSERT_FALSE(alive.empty()) << "step " << k;
    ExpectNear(arrow->transform().position(), Bezier::PointOnBezier(start, middle, end, k * 0.25f),
               1e-5f, "placement " + std::to_string(k));
    // Turned along the curve, towards the point `step` further on.
    const glm::vec3 ahead = Bezier::PointOnBezier(start, middle, end, k * 0.25f + arrow->step) -
                            arrow->transform().position();
    ExpectNear(arrow->transform().forward(), glm::normalize(ahead), 1e-4f,
               "facing " + std::to_string(k));
  }
  // The parameter is one advance ahead of the placement: the arrow was last placed at 1 and then
  // moved on to 1.25. Being past 1 is what makes the next step an arrival.
  EXPECT_EQ(arrow->value, 1.25f);
  EXPECT_EQ(enemy->Health(), 1000) << "no effect before arrival";
  field.Steps(1);
  EXPECT_TRUE(alive.empty());
  EXPECT_EQ(enemy->Health(), 990);
}

// Runs the same flight as the test before it with drawing switched off, so the placements, the
// number of steps and the damage have to match. Only the turning may differ.
TEST(ProjectileFlight, WhereNothingDrawsAnAimedKindFliesAndHitsTheSameButIsNotTurned) {
  TowerField field;
  field.context().SetDrawn(false);
  Enemy* enemy = field.AddEnemy("enemy", {4, 0, 0}, 1000);
  Arrow* arrow =
      field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>("Arrow", kQuarterPerStep, 3), {0, 1, 0});
  arrow->SetInitialParameters(enemy, 10, 1, 0, 1);
  const glm::quat spawned = arrow->transform().rotation();
  const glm::vec3 start{0, 1, 0}, end{4, 1, 0};
  const glm::vec3 middle = Bezier::MiddlePoint(start, end, 3);
  const Ref<Arrow> alive = arrow;
  for (int k = 0; k <= 4; ++k) {
    field.Steps(1);
    ASSERT_FALSE(alive.empty()) << "step " << k;
    ExpectNear(arrow->transform().position(), Bezier::PointOnBezier(start, middle, end, k * 0.25f),
               1e-5f, "placement " + std::to_string(k));
    // Compared exactly, with no tolerance: the rotation must be left untouched, not merely stay
    // close to the one it was spawned with.
    EXPECT_EQ(arrow->transform().rotation(), spawned) << "step " << k;
  }
  field.Steps(1);
  EXPECT_TRUE(alive.empty());
  EXPECT_EQ(enemy->Health(), 990);
}

// Pins the boundary of the arrival test. An aimed kind arrives only when its parameter is above 1,
// a lobbed kind as soon as it has reached 1.
TEST(ProjectileFlight, AtValueOneAnAimedKindStillPlacesItselfWhileALobbedKindArrives) {
  struct Case {
    const char* kind;
    bool arrivesAtOnce;
  };
  for (const Case c :
       {Case{"arrow", false}, Case{"fireball", false}, Case{"shell", true}, Case{"bottle", true}}) {
    TowerField field;
    Enemy* enemy = field.AddEnemy("enemy", {4, 0, 0});
    Projectile* p = nullptr;
    const std::string kind = c.kind;
    if (kind == "arrow") {
      auto* a = field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>(kind, 1), {0, 1, 0});
      a->SetInitialParameters(enemy, 1, 1, 0, 1);
      p = a;
    } else if (kind == "fireball") {
      auto* f = field.Spawn<Fireball>(field.ProjectileTemplate<Fireball>(kind, 1), {0, 1, 0});
      f->SetInitialParameters(enemy, 1, 0, 1);
      p = f;
    } else if (kind == "shell") {
      auto* s = field.Spawn<Shell>(field.ProjectileTemplate<Shell>(kind, 1), {0, 1, 0});
      s->SetInitialParameters(enemy, 1, 1);
      p = s;
    } else {
      auto* b =
          field.Spawn<BottlePotion>(field.ProjectileTemplate<BottlePotion>(kind, 1), {0, 1, 0});
      b->SetInitialParameters(enemy, 1);
      p = b;
    }
    // Set after SetInitialParameters, so the flight is prepared as usual and then jumps to its
    // end. At speed 1 a step adds 0.02, so an aimed kind is placed at 1 and arrives in the
    // following step at 1.02.
    p->value = 1;
    const Ref<Projectile> alive = p;
    field.Steps(1);
    EXPECT_EQ(alive.empty(), c.arrivesAtOnce) << kind;
    if (!c.arrivesAtOnce) {
      ExpectNear(p->transform().position(), p->endPos, 1e-5f, kind + " at the end point");
      field.Steps(1);
      EXPECT_TRUE(alive.empty()) << kind;
    }
  }
}

// Starting at 1.2 the first advance is 0.024, and after n steps the parameter is 2.4 * (1 -
// 0.99^n). It passes 0.5 at the 24th step, so about 23 steps slow down, well above the 10 asked
// for below.
TEST(ProjectileFlight, LobbedKindsSlowDownUntilMidFlightAndSpeedUpAfterEveryStep) {
  TowerField field;
  Enemy* enemy = field.AddEnemy("enemy", {6, 0, 0});
  Shell* shell = field.Spawn<Shell>(field.ProjectileTemplate<Shell>("Shell", 1.2f), {0, 1, 0});
  shell->SetInitialParameters(enemy, 1, 1);
  int slower = 0, faster = 0;
  const Ref<Shell> alive = shell;
  while (!alive.empty()) {
    // Both values are taken before the step because the step changes both. The advance uses the
    // old speed, and the new speed is then chosen by the parameter already advanced.
    const float speed = shell->flightSpeed;
    const float value = shell->value;
    field.Steps(1);
    // The arriving step destroys the shell, so its fields can't be read any more. What is left to
    // check is that the parameter was already at 1 or more when that step began.
    if (alive.empty()) {
      EXPECT_GE(value, 1);
      break;
    }
    const float grown = value + Time::kFixedDeltaTime * speed;
    EXPECT_FLOAT_EQ(shell->value, grown);
    if (grown < 0.5f) {
      EXPECT_FLOAT_EQ(shell->flightSpeed, speed * 0.99f);
      ++slower;
    } else if (grown > 0.5f) {
      EXPECT_FLOAT_EQ(shell->flightSpeed, speed * 1.01f);
      ++faster;
    }
    // Not turned along the curve: the shell keeps its spawn rotation.
    EXPECT_EQ(shell->transform().rotation(), glm::quat(1, 0, 0, 0));
    // Ends the loop with a failure if the shell never arrives, instead of letting the test hang.
    ASSERT_LT(slower + faster, 1000);
  }
  EXPECT_GT(slower, 10);
  EXPECT_GT(faster, 10);
}

TEST(ProjectileFlight, ALobbedKindTooSlowToReachTheTopOfItsArcIsRefusedAndOneJustFastEnoughLands) {
  // Before mid-flight each step's advance is 0.99 of the last, so the advances sum to 100 times
  // the first: at 0.25 units per second (0.005 a step) or less the shell hovers for ever.
  TowerField field;
  struct Case {
    float speed;
    bool refused;
  };
  // At 0.25 the advances add up to 100 * 0.005 = 0.5, a limit that is approached but not passed,
  // so the boundary itself is refused. At 0.3 the limit is 0.6 and mid-flight is passed.
  const Case cases[] = {{0.25f, true}, {0.1f, true}, {0.3f, false}, {1.2f, false}};
  for (const Case& c : cases) {
    const Prefab shell = field.ProjectileTemplate<Shell>("Shell", c.speed);
    const Prefab bottle = field.ProjectileTemplate<BottlePotion>("Bottle", c.speed);
    for (const Prefab& p : {shell, bottle}) {
      const std::string problem = p.root->GetComponent<Projectile>()->CheckLoaded();
      // Position 0 means the message begins with the field's name. For an accepted speed npos is
      // expected, which only says that this field is not complained about, whatever else the
      // message may hold.
      EXPECT_EQ(problem.find("field \"flightSpeed\""), c.refused ? 0u : std::string::npos)
          << p.name << " at " << c.speed << ": " << problem;
    }
  }
  // An arrow keeps its speed, so any speed above 0 lands.
  EXPECT_EQ(field.ProjectileTemplate<Arrow>("Arrow", 0.1f)
                .root->GetComponent<Projectile>()
                ->CheckLoaded(),
            "");
  Enemy* enemy = field.AddEnemy("enemy", {6, 0, 0});
  Shell* slowest = field.Spawn<Shell>(field.ProjectileTemplate<Shell>("Shell", 0.3f), {0, 1, 0});
  slowest->SetInitialParameters(enemy, 1, 1);
  const Ref<Shell> alive = slowest;
  // At 0.3 the shell needs roughly 180 steps to pass mid-flight and about as many again to land,
  // so 5000 steps leave a wide margin.
  field.Steps(5000);
  EXPECT_TRUE(alive.empty()) << "the slowest shell allowed lands";
}

TEST(ProjectileFlight, FollowsAMovingTargetToItsLatestAimPoint) {
  for (const std::string kind : {"arrow", "shell"}) {
    TowerField field;
    Enemy* enemy = field.AddEnemy("enemy", {3, 0, 0}, 1000);
    Projectile* p = nullptr;
    if (kind == "arrow") {
      Arrow* a = field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>(kind, 1.5f), {0, 1, 0});
      a->hitEffect = field.EffectTemplate("Hit");
      a->SetInitialParameters(enemy, 1, 1, 0, 1);
      p = a;
    } else {
      Shell* s = field.Spawn<Shell>(field.ProjectileTemplate<Shell>(kind, 1.5f), {0, 1, 0});
      s->hitEffect = field.EffectTemplate("Hit");
      s->SetInitialParameters(enemy, 1, 1);
      p = s;
    }
    const glm::vec3 firedAt = p->endPos;
    const Ref<Projectile> alive = p;
    glm::vec3 aim = p->endPos;
    for (int steps = 0; !alive.empty() && steps < 500; ++steps) {
      // The enemy moves before each step, by 0.05 along z, so the aim point has to be renewed
      // throughout the flight for the landing checks to hold.
      TowerField::Move(*enemy, enemy->transform().position() + glm::vec3(0, 0, 0.05f));
      field.Steps(1);
      // The end point can be read only while the projectile lives, so this keeps the one from the
      // last step before arrival. The landing may be slightly newer, hence the tolerance of 0.2,
      // which is four moves of the enemy.
      if (!alive.empty()) aim = p->endPos;
    }
    ASSERT_TRUE(alive.empty()) << kind;
    // Effect templates live outside the scene and are not found here, and these projectiles carry
    // no trail, so the particle systems counted are hit effects alone.
    const std::vector<ParticleSystem*> hits = field.All<ParticleSystem>();
    ASSERT_EQ(hits.size(), 1u) << kind << ": one hit effect";
    const glm::vec3 landed = hits[0]->transform().position();
    EXPECT_EQ(hits[0]->transform().parent(), nullptr);
    EXPECT_TRUE(hits[0]->isEmitting()) << kind << ": the hit effect plays";
    ExpectNear(landed, aim, 0.2f, kind + " lands at the latest aim point");
    // The arrow flies for about 35 steps, in which the enemy covers some 1.75 units. A projectile
    // that kept to its first aim point would land at distance 0 and fail.
    EXPECT_GT(glm::distance(landed, firedAt), 1.0f) << kind;
  }
}

TEST(ProjectileFlight, ATargetLostInFlightLeavesTheHitEffectAtTheLastAimPointAndHurtsNobody) {
  for (const std::string kind : {"arrow", "shell", "bottle"}) {
    TowerField field;
    Enemy* target = field.AddEnemy("target", {4, 0, 0});
    Enemy* bystander = field.AddEnemy("bystander", {4, 0, 0.2f});
    GameObject& poisonRoot = field.TemplateRoot("Poison");
    poisonRoot.AddComponent<Poison>()->id = 1;
    Projectile* p = nullptr;
    if (kind == "arrow") {
      Arrow* a = field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>(kind, 1), {0, 1, 0});
      a->SetInitialParameters(target, 50, 1, 0, 1);
      p = a;
    } else if (kind == "shell") {
      Shell* s = field.Spawn<Shell>(field.ProjectileTemplate<Shell>(kind, 1), {0, 1, 0});
      s->SetInitialParameters(target, 50, 3);
      p = s;
    } else {
      BottlePotion* b =
          field.Spawn<BottlePotion>(field.ProjectileTemplate<BottlePotion>(kind, 1), {0, 1, 0});
      b->buffs = {TowerField::PrefabOf(poisonRoot)};
      b->SetInitialParameters(target, 3);
      p = b;
    }
    // Set through the base class on the spawned copy, so one line serves all three kinds. It only
    // has to be there before the arrival.
    p->hitEffect = field.EffectTemplate("Hit");
    // Five steps at speed 1 bring the parameter to about 0.1, so the target is lost early and most
    // of the flight runs without it.
    field.Steps(5);
    const glm::vec3 lastAim = p->endPos;
    target->Death();
    // Puts the bystander exactly where the target stood, under the landing point. If a hit were
    // still dealt there, its health, buffs or damaged flag would show it.
    TowerField::Move(*bystander, {4, 0, 0});
    const Ref<Projectile> alive = p;
    for (int steps = 0; !alive.empty() && steps < 500; ++steps) {
      field.Steps(1);
      if (!alive.empty()) {
        EXPECT_EQ(p->endPos, lastAim) << kind << ": the aim point stays where it was last renewed";
      }
    }
    ASSERT_TRUE(alive.empty()) << kind;
    const std::vector<ParticleSystem*> hits = field.All<ParticleSystem>();
    ASSERT_EQ(hits.size(), 1u) << kind;
    ExpectNear(hits[0]->transform().position(), lastAim, 0.1f,
               kind + " lands at the last aim point");
    EXPECT_EQ(bystander->Health(), 100) << kind;
    EXPECT_TRUE(bystander->buffs.empty()) << kind;
    EXPECT_FALSE(bystander->isDamaged) << kind;
  }
}

// Compares exact values across 100 frames, so even a tiny drift would fail. The last step, back at
// scale 1, shows that the flight was only held up and goes on from where it stood.
TEST(ProjectileFlight, AtTimeScaleZeroEveryFlightHalts) {
  TowerField field;
  Enemy* enemy = field.AddEnemy("enemy", {4, 0, 0});
  Arrow* arrow = field.Spawn<Arrow>(field.ProjectileTemplate<Arrow>("Arrow", 2), {0, 1, 0});
  arrow->SetInitialParameters(enemy, 1, 1, 0, 1);
  field.Steps(3);
  const float value = arrow->value;
  const glm::vec3 at = arrow->transform().position();
  field.time().SetTimeScale(0);
  field.Steps(100);
  EXPECT_EQ(arrow->value, value);
  EXPECT_EQ(arrow->transform().position(), at);
  field.time().SetTimeScale(1);
  field.Steps(1);
  EXPECT_GT(arrow->value, value);
}

TEST(ProjectileFlight, TheTrailPlaysInFlightAndIsLeftBehindToPlayOutOnArrival) {
  TowerField field;
  Enemy* enemy = field.AddEnemy("enemy", {2, 0, 0});
  Arrow* templ = nullptr;
  // The out parameter hands back the template's own component. The trail must be attached through
  // it before Spawn, because the copy is made from the template as it is then.
  const Prefab arrowTemplate = field.ProjectileTemplate<Arrow>("Arrow", 5, 3, &templ);
  GameObject& trailObject = TowerField::TemplateChild(*templ->gameObject(), "Trail");
  auto* trail = trailObject.AddComponent<ParticleSystem>();
  trail->playOnAwake = false;
  // A looping effect doesn't stop emitting by itself, so finding it silent after the arrival shows
  // that the arrival stopped it. With playOnAwake off, its playing in flight likewise comes from
  // the projectile.
  trail->looping = true;
  trail->startLifetime = {0.5f, 0.5f};
  templ->flightEffect = trail;

  Arrow* arrow = field.Spawn<Arrow>(arrowTemplate, {0, 1, 0});
  arrow->SetInitialParameters(enemy, 1, 1, 0, 1);
  ParticleSystem* copy = arrow->flightEffect.get();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, trail) << "the copy's reference points at its own trail";
  field.Steps(1);
  EXPECT_TRUE(copy->isEmitting()) << "played when the projectile starts";
  const Ref<Arrow> alive = arrow;
  glm::vec3 last = arrow->transform().position();
  while (!alive.empty()) {
    // Taken before each step, so after the loop it holds the last place before the arriving step.
    // The trail is compared with that place and not with the end point.
    last = arrow->transform().position();
    field.Steps(1);
  }
  const Ref<ParticleSystem> left = copy;
  ASSERT_FALSE(left.empty()) << "outlives the projectile";
  EXPECT_FALSE(copy->isEmitting());
  EXPECT_EQ(copy->transform().parent(), nullptr) << "detached from the projectile";
  ExpectNear(copy->transform().position(), last, 1e-5f, "keeps its place");
  // 60 steps are 1.2 s, more than twice the 0.5 s a particle lives, so even one emitted just
  // before the arrival has run out.
  field.Steps(60);
  EXPECT_TRUE(left.empty()) << "gone once its last particle is";
}

}  // namespace
}  // namespace gk::testing
