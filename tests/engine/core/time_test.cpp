// The clocks of a frame: physics steps owed, time scale 0, routines and delayed calls on the
// scaled clock, and routines ending with their component.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

using testing_core::RunFrame;

struct StepCase {
  const char* what;
  float frameSeconds;
  float timeScale;
  int frames;
  int expectedSteps;  // over all the frames
};

TEST(Time, PhysicsStepsFollowTheScaledClockInFixedSteps) {
  EXPECT_FLOAT_EQ(Time::kFixedDeltaTime, 0.02f);
  const StepCase cases[] = {
      {"one second at 60 fps", 1.0f / 60, 1, 60, 50},
      {"one second at 50 fps", 0.02f, 1, 50, 50},
      {"one second at 30 fps", 1.0f / 30, 1, 30, 50},
      {"double speed", 1.0f / 60, 2, 60, 100},
      {"paused", 1.0f / 60, 0, 60, 0},
      {"a slow frame is clamped to 8 steps", 1.0f, 1, 1, 8},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Context ctx;
    Scene scene(ctx);
    ctx.time().SetTimeScale(c.timeScale);
    int steps = 0;
    for (int i = 0; i < c.frames; ++i) steps += RunFrame(scene, c.frameSeconds);
    EXPECT_EQ(steps, c.expectedSteps);
  }
}

// Counts per-frame calls and runs a routine and a delayed call on the scaled clock.
class Clockwork : public Component {
  GK_COMPONENT(Clockwork)
  int updates = 0;
  int fixedUpdates = 0;
  int ticks = 0;                    // routine passes after each one-second wait
  int rings = 0;                    // delayed "Ring" calls
  std::shared_ptr<int> frameAlive;  // shared with the routine's frame: tells when it is gone

  void Awake() override {
    RegisterOperation("Ring", [this] { ++rings; });
  }
  void Start() override {
    StartRoutine(Tick(frameAlive));
    Invoke("Ring", 1.0f);
  }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }

  Routine Tick(std::shared_ptr<int> keep) {
    (void)keep;  // held by the coroutine frame until the routine ends
    while (true) {
      co_await WaitSeconds(1.0f);
      ++ticks;
    }
  }
};

TEST(Time, AtTimeScaleZeroRoutinesAndDelayedCallsWaitWhileUpdateGoesOn) {
  Context ctx;
  Scene scene(ctx);
  auto* clock = scene.CreateObject("clock")->AddComponent<Clockwork>();
  clock->frameAlive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = clock->frameAlive;

  for (int i = 0; i < 30; ++i) RunFrame(scene);  // half a second
  clock->frameAlive.reset();                     // the routine's frame holds the only copy now
  ctx.time().SetTimeScale(0);
  const int updatesBefore = clock->updates;
  const int fixedBefore = clock->fixedUpdates;
  const double timeBefore = ctx.time().timePrecise();
  for (int i = 0; i < 600; ++i) RunFrame(scene);  // ten seconds of pause
  EXPECT_EQ(clock->updates, updatesBefore + 600);
  EXPECT_EQ(clock->fixedUpdates, fixedBefore);
  EXPECT_EQ(ctx.time().timePrecise(), timeBefore);
  EXPECT_EQ(ctx.time().deltaTime(), 0.0f);
  EXPECT_EQ(clock->ticks, 0);
  EXPECT_EQ(clock->rings, 0);

  ctx.time().SetTimeScale(1);
  for (int i = 0; i < 27; ++i) RunFrame(scene);
  EXPECT_EQ(clock->ticks, 0);  // 0.95 s of scaled time so far
  for (int i = 0; i < 6; ++i) RunFrame(scene);
  EXPECT_EQ(clock->ticks, 1);
  EXPECT_EQ(clock->rings, 1);
  for (int i = 0; i < 60; ++i) RunFrame(scene);
  EXPECT_EQ(clock->ticks, 2);
  EXPECT_EQ(clock->rings, 1);  // a delayed call fires once

  // The routine ends with its component: it never runs again and its frame is freed.
  EXPECT_FALSE(watch.expired());
  scene.Destroy(clock);
  EXPECT_EQ(scene.routineCount(), 1u);
  RunFrame(scene);
  EXPECT_EQ(scene.routineCount(), 0u);
  EXPECT_TRUE(watch.expired());
}

TEST(Time, ARoutineOfADestroyedObjectStopsInTheFrameOfTheDestroy) {
  Context ctx;
  Scene scene(ctx);
  GameObject* object = scene.CreateObject("clock");
  auto* clock = object->AddComponent<Clockwork>();
  for (int i = 0; i < 59; ++i) RunFrame(scene);
  EXPECT_EQ(clock->ticks, 0);
  // Destroyed during the frame in which its wait ends: it must not be resumed.
  ctx.time().BeginFrame(1.0f / 60);
  scene.StartPending();
  scene.Update();
  scene.Destroy(object);
  scene.RunRoutinesAndDelayedCalls();
  EXPECT_EQ(clock->ticks, 0);
  EXPECT_EQ(clock->rings, 0);
  scene.Sweep();
  EXPECT_EQ(scene.routineCount(), 0u);
}

// Routines and delayed calls that stop, cancel or renew others while their pass runs.
class Meddler : public Component {
  GK_COMPONENT(Meddler)
  Meddler* victim = nullptr;  // whose routines and calls this one stops
  bool stopSelf = false;
  int passes = 0;
  int rings = 0;
  int echoes = 0;

  void Awake() override {
    RegisterOperation("Ring", [this] {
      ++rings;
      if (victim) victim->CancelInvoke("Ring");
    });
    RegisterOperation("Echo", [this] {
      ++echoes;
      Invoke("Echo", 0);  // renews itself with no delay
    });
  }
  Routine Loop() {
    while (true) {
      co_await NextFrame();
      ++passes;
      if (victim) victim->StopAllRoutines();
      if (stopSelf) StopAllRoutines();
    }
  }
};

TEST(Time, StoppingOrCancellingDuringThePassTakesEffectAtOnce) {
  Context ctx;
  Scene scene(ctx);
  auto* first = scene.CreateObject("first")->AddComponent<Meddler>();
  auto* second = scene.CreateObject("second")->AddComponent<Meddler>();
  auto* loner = scene.CreateObject("loner")->AddComponent<Meddler>();
  first->victim = second;
  loner->stopSelf = true;
  first->StartRoutine(first->Loop());
  second->StartRoutine(second->Loop());  // later in the same pass than first's
  loner->StartRoutine(loner->Loop());
  first->Invoke("Ring", 0.5f);
  second->Invoke("Ring", 0.5f);  // due in the same pass, cancelled by first's
  for (int i = 0; i < 60; ++i) RunFrame(scene);

  EXPECT_EQ(first->passes, 60);  // every frame
  EXPECT_EQ(second->passes, 0);
  EXPECT_EQ(loner->passes, 1);  // stopped itself on its first pass
  EXPECT_EQ(first->rings, 1);
  EXPECT_EQ(second->rings, 0);

  // A call that renews itself with no delay fires once a frame and never holds the frame.
  first->Invoke("Echo", 0);
  for (int i = 0; i < 5; ++i) RunFrame(scene);
  EXPECT_EQ(first->echoes, 5);
}

}  // namespace
}  // namespace gk
