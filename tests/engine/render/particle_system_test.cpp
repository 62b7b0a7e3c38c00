// ParticleSystem: lifetime and stopping on the scaled clock, pausing, bursts and density,
// repeatability, self-removal.
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/particle_settings.h"
#include "scene_frames.h"

namespace gk {
namespace {

// Frames of a quarter second: exact in binary, so ages add up without rounding.
constexpr float kDt = 0.25f;

// Gives each test a fresh context and scene, so clocks, density, seeds and live-particle totals
// never carry over from one test to the next.
class ParticleTest : public ::testing::Test {
 protected:
  // A system with its fields set before it wakes, as a file would set them.
  ParticleSystem* Make(void (*setup)(ParticleSystem&)) {
    // The component is attached asleep and woken by AwakeAll only after setup has run, so choices
    // made on waking, such as playOnAwake, see the test's values. The unique_ptr gives up
    // ownership on attaching; the returned raw pointer is good only while the object lives. As
    // setup is a plain function pointer, the lambdas passed in cannot capture anything.
    GameObject* o = scene.CreateObject("fx");
    auto p = std::make_unique<ParticleSystem>();
    setup(*p);
    auto* raw = static_cast<ParticleSystem*>(o->AttachUnawoken(std::move(p)));
    scene.AwakeAll();
    return raw;
  }
  Context context;
  // Declared after context because it is built from it; members are destroyed in reverse, so the
  // scene also goes first.
  Scene scene{context};
};

TEST_F(ParticleTest, ParticlesLiveTheirLifetimeOnTheScaledClockAndStopOnlyEndsEmission) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.looping = true;
    p.rateOverTime = 4;  // one particle per frame of 0.25 s
    p.startLifetime = {1, 1};
  });
  // After eight frames the survivors were born in frames 5 to 8 and have ages 0.75, 0.5, 0.25 and
  // 0. A particle dies on reaching its lifetime, so the one from frame 4, now at 1.0, is already
  // gone.
  test::RunFrames(scene, 8, kDt);
  // Each frame adds one; each lives four frames (born, then aged 0.25 .. 0.75).
  EXPECT_EQ(fx->particleCount(), 4);
  fx->Stop();
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(fx->isAlive());
  test::RunFrame(scene, kDt);
  EXPECT_EQ(fx->particleCount(), 3);  // the oldest dies, none is born
  scene.time().SetTimeScale(0.5f);    // half speed: two frames per quarter second of game time
  // The three left have ages 0.75, 0.5 and 0.25. Four frames at half speed add 4 * 0.125 = 0.5,
  // which takes two of them to 1 or past it and leaves one at 0.75; two more frames finish that
  // one.
  test::RunFrames(scene, 4, kDt);
  EXPECT_EQ(fx->particleCount(), 1);
  test::RunFrames(scene, 2, kDt);
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_FALSE(fx->isAlive());
}

TEST(ParticlesNotDrawn, LiveAndDieAsDrawnOnesAndDrawTheSameNumbers) {
  // Where nothing draws, particles are not moved, but their counts, ages and lifetimes, the
  // run's live total and the particle generator's sequence are those of a drawn run.
  struct Case {
    const char* name;
    ParticleSystem::Shape shape;
    float rate;
    bool burst;
    bool looping;
  };
  const Case cases[] = {
      {"sphere, bursts", ParticleSystem::Shape::kSphere, 0, true, true},
      {"cone, rate", ParticleSystem::Shape::kCone, 30, false, true},
      {"cone, rate and bursts, one cycle", ParticleSystem::Shape::kCone, 12, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each run owns its context, so the two have separate particle generators and live totals that
    // start out alike.
    struct Run {
      Context context;
      Scene scene{context};
      ParticleSystem* fx = nullptr;
    };
    Run drawn;
    Run hidden;
    // Set before the system is created, so the hidden run is undrawn from its first particle on.
    hidden.context.SetDrawn(false);
    for (Run* run : {&drawn, &hidden}) {
      auto p = std::make_unique<ParticleSystem>();
      p->shape = c.shape;
      p->rateOverTime = c.rate;
      if (c.burst) p->bursts = {ParticleBurst(0, 9), ParticleBurst(0.3f, 4)};
      p->looping = c.looping;
      p->duration = 0.5f;
      p->startLifetime = {0.1f, 0.9f};
      p->startSpeed = {1, 3};
      p->gravityModifier = 1;
      GameObject* o = run->scene.CreateObject("fx");
      o->transform().SetPosition({1, 2, 3});
      run->fx = static_cast<ParticleSystem*>(o->AttachUnawoken(std::move(p)));
      run->scene.AwakeAll();
    }
    // Forty frames are about 1.33 s against a cycle of 0.5 s: looping systems start a third cycle,
    // while the one-cycle case spends its last 0.83 s with emission over and particles only dying.
    for (int frame = 0; frame < 40; ++frame) {
      test::RunFrame(drawn.scene, 1.0f / 30);
      test::RunFrame(hidden.scene, 1.0f / 30);
      const auto& a = drawn.fx->particles();
      const auto& b = hidden.fx->particles();
      // An assertion rather than an expectation, because the loop below indexes both lists by the
      // size of the first.
      ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
      for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact comparison of floats is right here: both runs must do the same arithmetic on the
        // same random draws. Positions are left out, since the hidden run does not move its
        // particles.
        EXPECT_EQ(a[i].age, b[i].age);
        EXPECT_EQ(a[i].lifetime, b[i].lifetime);
      }
      EXPECT_EQ(drawn.fx->isAlive(), hidden.fx->isAlive());
      EXPECT_EQ(ParticleSettings::Of(drawn.context).liveParticles(),
                ParticleSettings::Of(hidden.context).liveParticles());
    }
    // Drawing one more number from each generator compares their states. If the hidden run skipped
    // even one draw, say for a direction it has no use for, the sequences would be out of step
    // here.
    EXPECT_EQ(ParticleSettings::Of(drawn.context).random().Value(),
              ParticleSettings::Of(hidden.context).random().Value());
  }
}

TEST_F(ParticleTest, TimeScaleZeroFreezesParticlesInPlace) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.looping = true;
    p.rateOverTime = 8;
    p.startSpeed = {3, 3};
    p.gravityModifier = 1;
  });
  test::RunFrames(scene, 3, kDt);
  // A copy, not a reference: a reference would follow the live list and compare it with itself.
  const std::vector<Particle> before = fx->particles();
  ASSERT_FALSE(before.empty());
  scene.time().SetTimeScale(0);
  test::RunFrames(scene, 20, kDt);
  ASSERT_EQ(fx->particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(fx->particles()[i].position, before[i].position);
    EXPECT_EQ(fx->particles()[i].age, before[i].age);
  }
  // Freezing is not stopping: emission is still on, and merely gets no time to act in.
  EXPECT_TRUE(fx->isEmitting());
}

TEST_F(ParticleTest, BurstsFireOncePerCycleScaledByDensity) {
  // Four quarter-second frames make one cycle of 1 s, and the burst of 10 falls in its middle.
  // Density 0.5 gives 5 per cycle, so 10 after two; density 0.01 would give 0.1 but still yields
  // one particle, while density 0 yields none. Without looping, three cycles' worth of time fires
  // the burst once.
  struct Case {
    float density;
    bool looping;
    int cycles;
    int expected;
  } cases[] = {{1, false, 3, 10},
               {1, true, 3, 30},
               {0.5f, true, 2, 10},
               {0.01f, false, 1, 1},
               {0, true, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "density " << c.density << " looping " << c.looping);
    Context ctx;
    Scene s(ctx);
    ParticleSettings::Of(ctx).SetDensity(c.density);
    auto p = std::make_unique<ParticleSystem>();
    p->looping = c.looping;
    p->rateOverTime = 0;
    p->duration = 1;
    // Far longer than the run, so nothing dies and the final count is the sum of all bursts.
    p->startLifetime = {100, 100};
    p->bursts = {ParticleBurst(0.5f, 10)};
    auto* fx = static_cast<ParticleSystem*>(s.CreateObject("fx")->AttachUnawoken(std::move(p)));
    s.AwakeAll();
    test::RunFrames(s, 4 * c.cycles, kDt);
    EXPECT_EQ(fx->particleCount(), c.expected);
  }
}

TEST_F(ParticleTest, NonLoopingSystemStopsAfterItsDurationAndCanRemoveItself) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.duration = 0.5f;
    p.rateOverTime = 4;
    p.startLifetime = {0.5f, 0.5f};
    p.destroyWhenDone = true;
  });
  // The Ref turns false once the object is destroyed, which makes it the thing to ask at the end;
  // the raw fx pointer must not be touched after that.
  Ref<GameObject> object = fx->gameObject();
  test::RunFrames(scene, 2, kDt);
  EXPECT_FALSE(fx->isEmitting());  // the half-second cycle is over
  EXPECT_EQ(fx->particleCount(), 2);
  // The two particles were born in frames 1 and 2. With a lifetime of 0.5 s the first dies in this
  // frame and the second in the next.
  test::RunFrame(scene, kDt);
  EXPECT_TRUE(object);  // one particle still in the air
  test::RunFrame(scene, kDt);
  EXPECT_FALSE(object);  // its last particle gone, the effect removed itself
}

TEST_F(ParticleTest, PlayRestartsEmissionAndStopReachesChildSystems) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.looping = true;
    p.rateOverTime = 4;
  });
  GameObject* child = scene.CreateObject("trail", &fx->transform());
  auto* trail = child->AddComponent<ParticleSystem>();
  // Looping keeps the child from running out by itself, so the end of its emission below can only
  // come from the parent's Stop.
  trail->looping = true;
  EXPECT_FALSE(fx->isEmitting());
  EXPECT_TRUE(trail->isEmitting());  // its own playOnAwake
  fx->Play();
  test::RunFrame(scene, kDt);
  EXPECT_EQ(fx->particleCount(), 1);
  fx->Stop();
  EXPECT_FALSE(trail->isEmitting());
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticlesAndTheGameSequenceIsUntouched) {
  auto run = [](std::uint64_t seed) {
    Context ctx;
    Scene s(ctx);
    ParticleSettings::Of(ctx).Seed(seed);
    auto* fx = s.CreateObject("fx")->AddComponent<ParticleSystem>();
    fx->shape = ParticleSystem::Shape::kSphere;
    fx->radius = 1;
    fx->startSpeed = {1, 4};
    fx->looping = true;
    fx->rateOverTime = 40;
    test::RunFrames(s, 10, kDt);
    std::vector<glm::vec3> where;
    for (const Particle& p : fx->particles()) where.push_back(p.position);
    // Drawn after the frames have run, so any use of the game's generator by the particles would
    // have shifted this value.
    const float gameDraw = ctx.random().Value();
    return std::make_pair(where, gameDraw);
  };
  const auto a = run(7);
  const auto b = run(7);
  const auto c = run(8);
  EXPECT_EQ(a.first, b.first);
  // This would also fail if the runs produced no particles at all, as two empty lists are equal.
  EXPECT_NE(a.first, c.first);
  EXPECT_EQ(a.second, Random(1).Value());  // particles never draw from the game's generator
}

TEST_F(ParticleTest, ConeEmitsAlongTheObjectsForwardWithinItsAngle) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.shape = ParticleSystem::Shape::kCone;
    p.radius = 0;
    p.angle = 20;
    p.startSpeed = {1, 1};
  });
  fx->transform().SetEulerAngles({0, 90, 0});  // forward is +x
  fx->Emit(200);
  ASSERT_EQ(fx->particleCount(), 200);
  for (const Particle& p : fx->particles()) {
    // Speed is 1 and forward is +x, so velocity.x is the cosine of the angle to the axis. The
    // clamp matters because rounding can push it just above 1, where acos gives no number.
    const float degrees = glm::degrees(std::acos(glm::clamp(p.velocity.x, -1.0f, 1.0f)));
    EXPECT_LE(degrees, 20.01f);
  }
}

TEST_F(ParticleTest, ColourAndSizeMoveTowardsTheirEndValuesAndMaxParticlesCaps) {
  ParticleSystem* fx = Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.startLifetime = {1, 1};
    p.startColor = {1, 0, 0, 1};
    p.endColor = {0, 0, 1, 0};
    p.startSize = {2, 2};
    p.endSize = 0;
    p.maxParticles = 3;
  });
  fx->Emit(5);
  EXPECT_EQ(fx->particleCount(), 3);
  // Half of the 1 s lifetime puts each value midway: red 1 to 0 and blue 0 to 1 both reach 0.5,
  // alpha falls to 0.5 and size from 2 to 1. Halves are exact in binary, so the colour can be
  // compared exactly.
  fx->Simulate(0.5f);
  const Particle& p = fx->particles().front();
  EXPECT_EQ(p.color, glm::vec4(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(p.size, 1);
}

TEST_F(ParticleTest, AHugeRateIsHeldToTheCapOfOneSystemAndOfAllTogether) {
  using Caps = ParticleSettings;
  auto flood = [](ParticleSystem& p) {
    p.looping = true;
    // One frame asks for 2.5e29 particles, far more than an int can hold, so the amount has to be
    // limited before it becomes a count.
    p.rateOverTime = 1e30f;  // set in code: a file would be refused
    // The largest int, so the system's own limit holds nothing back and only the built-in caps
    // can.
    p.maxParticles = 2147483647;
    p.startLifetime = {100, 100};
  };
  ParticleSystem* first = Make(flood);
  test::RunFrame(scene, kDt);
  EXPECT_EQ(first->particleCount(), Caps::kMaxParticlesPerSystem);
  test::RunFrames(scene, 3, kDt);
  EXPECT_EQ(first->particleCount(), Caps::kMaxParticlesPerSystem) << "and stays there";
  std::vector<ParticleSystem*> more;
  for (int i = 0; i < 8; ++i) more.push_back(Make(flood));
  test::RunFrames(scene, 2, kDt);
  int total = first->particleCount();
  for (ParticleSystem* p : more) total += p->particleCount();
  EXPECT_EQ(total, Caps::kMaxParticlesInAll);
  EXPECT_EQ(ParticleSettings::Of(context).liveParticles(), total);
  // What one system lets go, another may take; a removed system gives back all of its share.
  scene.Destroy(first->gameObject());
  // The second frame lets the remaining eight systems take up the share that the removed one gave
  // back.
  test::RunFrames(scene, 2, kDt);  // removed at the end of the first
  EXPECT_EQ(ParticleSettings::Of(context).liveParticles(), Caps::kMaxParticlesInAll);
  // Read before Clear empties the system. No frame may run between Clear and the check, or the
  // flooding systems would fill the gap again.
  const int cleared = more[0]->particleCount();
  more[0]->Clear();
  EXPECT_EQ(ParticleSettings::Of(context).liveParticles(), Caps::kMaxParticlesInAll - cleared);
}

TEST(ParticleFile, RatesLifetimesAndLimitsOutOfRangeAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(ParticleSystem&);
    const char* message;  // "" for a sound system
  };
  const Case cases[] = {
      {"sound", [](ParticleSystem&) {}, ""},
      {"bursts only", [](ParticleSystem& p) { p.rateOverTime = 0; }, ""},
      {"negative rate", [](ParticleSystem& p) { p.rateOverTime = -1; },
       "field \"rateOverTime\": expected particles per second, 0 or more"},
      {"infinite rate",
       [](ParticleSystem& p) { p.rateOverTime = std::numeric_limits<float>::infinity(); },
       "field \"rateOverTime\""},
      {"zero lifetime",
       [](ParticleSystem& p) {
         p.startLifetime = {0, 1};
       },
       "field \"startLifetime\": expected [min, max] seconds above 0"},
      {"endless lifetime",
       [](ParticleSystem& p) {
         p.startLifetime = {1, std::numeric_limits<float>::infinity()};
       },
       "field \"startLifetime\""},
      {"no-number lifetime",
       [](ParticleSystem& p) {
         // Comparisons with NaN are false, so a test for "0 or below" alone would let this value
         // through.
         p.startLifetime = {std::nanf(""), 1};
       },
       "field \"startLifetime\""},
      {"limit past the cap", [](ParticleSystem& p) { p.maxParticles = 2147483647; },
       "field \"maxParticles\": expected 0 to 10000, got 2147483647"},
  };
  for (const Case& c : cases) {
    // CheckLoaded needs only the fields: the system is neither attached to an object nor woken.
    ParticleSystem p;
    c.spoil(p);
    const std::string problem = p.CheckLoaded();
    // The sound cases need their own branch, because searching for an empty string succeeds at
    // position 0 in any text. For the others, position 0 means that the problem must begin with
    // the expected words; what follows them is free.
    if (*c.message == 0) {
      EXPECT_EQ(problem, "") << c.what;
    } else {
      EXPECT_EQ(problem.find(c.message), 0u) << c.what << ": " << problem;
    }
  }
}

}  // namespace
}  // namespace gk
