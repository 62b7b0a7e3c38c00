// The ambient effects: a mill turning per physics step, a sound's random pitch from the
// sounds' own seeded generator, and timed self-removal on the scaled clock.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/scenery/destroy_over_time.h"
#include "game/scenery/mill_rotator.h"
#include "game/scenery/random_pitcher.h"

namespace gk {
namespace {

template <class T>
T* Attach(GameObject& object) {
  return static_cast<T*>(object.AttachUnawoken(std::make_unique<T>()));
}

// Counts the physics steps its scene runs.
class StepCounter : public Component {
  GK_COMPONENT(StepCounter)
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// A scene built in code by `setUp`, run at fixed frames with a fixed seed.
class Field {
 public:
  explicit Field(std::function<void(Scene&)> setUp, float frameSeconds = 1.0f / 60,
                 std::uint64_t seed = 301)
      : setUp_(std::move(setUp)),
        engine_(
            [this](Context& c, const std::string& name, int index) {
              auto scene = std::make_unique<Scene>(c, name, index);
              Attach<StepCounter>(*scene->CreateObject("Steps"));
              setUp_(*scene);
              return SceneBuild{std::move(scene), ""};
            },
            {"Field"}),
        driver_(engine_, frameSeconds) {
    engine_.context().random().Seed(seed);
    EXPECT_EQ(engine_.scenes().LoadNow("Field"), "");
  }

  void Frames(int n) { driver_.RunFrames(n); }
  // Runs frames until the scaled clock reaches `seconds`.
  void Until(double seconds) {
    driver_.RunUntil([&] { return time().timePrecise() >= seconds - 1e-9; }, 100000);
  }
  Scene& scene() { return *engine_.activeScene(); }
  Time& time() { return engine_.context().time(); }
  Random& random() { return engine_.context().random(); }
  Context& context() { return engine_.context(); }
  int steps() { return scene().Find("Steps")->GetComponent<StepCounter>()->steps; }
  template <class T>
  T* Get(const std::string& object) {
    GameObject* o = scene().Find(object);
    return o ? o->GetComponent<T>() : nullptr;
  }

 private:
  std::function<void(Scene&)> setUp_;  // the test's objects
  Engine engine_;                      // the run
  HeadlessDriver driver_;              // fixed frames
};

// ---- MillRotator ----

std::function<void(Scene&)> Mill(float speed) {
  return [speed](Scene& s) {
    GameObject* sails = s.CreateObject("Sails");
    Attach<MillRotator>(*sails)->speed = speed;
  };
}

TEST(MillRotator, TurnsItsSpeedPerPhysicsStepWhateverTheFrameRate) {
  struct Case {
    float frameSeconds;
    int frames;
    float speed;
  };
  const Case cases[] = {
      {1.0f / 60, 60, 2}, {1.0f / 30, 30, 2}, {0.1f, 5, 3}, {1.0f / 60, 45, -1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frameSeconds << " s frames, speed " << c.speed);
    Field f(Mill(c.speed), c.frameSeconds);
    f.Frames(c.frames);
    ASSERT_GT(f.steps(), 10);
    // About the sails' right axis (the world x here), the negative way, speed degrees a step.
    const glm::quat want = glm::angleAxis(glm::radians(-c.speed * f.steps()), kRight);
    EXPECT_LT(Angle(f.scene().Find("Sails")->transform().rotation(), want), 0.01f);
  }
}

TEST(MillRotator, ATurnedMillTakesItsWorldRightAsEulerAnglesAboutItsOwnAxes) {
  // Unturned, the rule and a plain turn about the sails' own right axis agree; turned, they
  // part. Turned 90 degrees about y, the world right is -z, so a step is +speed about the
  // object's own z; turned 90 about z, the world right is +y, so a step is -speed about its
  // own y. A plain turn would be -speed about its own x either way.
  struct Case {
    glm::vec3 euler;  // the mill's starting rotation
    glm::vec3 ownAxis;
    float signedSpeed;  // degrees about ownAxis in one step
  };
  constexpr float kSpeed = 10;
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, kSpeed},
      {{0, 0, 90}, {0, 1, 0}, -kSpeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "turned " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
    Field f(
        [&c](Scene& s) {
          GameObject* sails = s.CreateObject("Sails");
          sails->transform().SetLocalEulerAngles(c.euler);
          Attach<MillRotator>(*sails)->speed = kSpeed;
        },
        Time::kFixedDeltaTime);
    const glm::quat start = f.scene().Find("Sails")->transform().rotation();
    f.Frames(1);
    ASSERT_EQ(f.steps(), 1);
    const glm::quat now = f.scene().Find("Sails")->transform().rotation();
    const glm::quat want = start * glm::angleAxis(glm::radians(c.signedSpeed), c.ownAxis);
    const glm::quat plain = start * glm::angleAxis(glm::radians(-kSpeed), kRight);
    EXPECT_LT(Angle(now, want), 0.01f);
    EXPECT_GT(Angle(now, plain), 1.0f) << "a plain turn about the own right axis is not the rule";
  }
}

TEST(MillRotator, StandsStillAtTimeScaleZeroAndOnCreation) {
  Field f(Mill(5));
  EXPECT_LT(Angle(f.scene().Find("Sails")->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-4f);
  f.time().SetTimeScale(0);
  f.Frames(120);
  EXPECT_EQ(f.steps(), 0);
  EXPECT_LT(Angle(f.scene().Find("Sails")->transform().rotation(), glm::quat(1, 0, 0, 0)), 1e-4f);
}

// ---- RandomPitcher ----

std::function<void(Scene&)> Pitched(std::vector<glm::vec2> ranges, bool wired = true) {
  return [ranges, wired](Scene& s) {
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      GameObject* o = s.CreateObject("Sound" + std::to_string(i));
      auto* source = Attach<AudioSource>(*o);
      source->playOnAwake = false;
      auto* pitcher = Attach<RandomPitcher>(*o);
      pitcher->minRange = ranges[i].x;
      pitcher->maxRange = ranges[i].y;
      if (wired) pitcher->source = source;
    }
  };
}

TEST(RandomPitcher, SetsAPitchWithinItsRangeBeforeTheFirstFrame) {
  struct Case {
    float minRange, maxRange;
  };
  const Case cases[] = {{0.8f, 1.2f}, {0.5f, 2}, {1.5f, 1.5f}, {1.2f, 0.8f}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minRange << " .. " << c.maxRange);
    Field f(Pitched({{c.minRange, c.maxRange}}));
    f.Frames(1);
    const float pitch = f.Get<AudioSource>("Sound0")->pitch;
    EXPECT_GE(pitch, std::min(c.minRange, c.maxRange));
    EXPECT_LE(pitch, std::max(c.minRange, c.maxRange));
    if (c.minRange == c.maxRange) {
      EXPECT_EQ(pitch, c.minRange);
    }
    // The draw is the pitchers' own generator's first float, whatever the run's seed.
    Random expected(RandomPitcher::kSeed);
    EXPECT_EQ(pitch, expected.Range(c.minRange, c.maxRange));
  }
}

TEST(RandomPitcher, EachSoundDrawsOnceAndTheRunRepeats) {
  const std::vector<glm::vec2> ranges(4, glm::vec2(0.5f, 1.5f));
  std::vector<float> first;
  for (int run = 0; run < 2; ++run) {
    Field f(Pitched(ranges));
    f.Frames(30);
    std::vector<float> pitches;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      pitches.push_back(f.Get<AudioSource>("Sound" + std::to_string(i))->pitch);
    }
    if (run == 0) {
      first = pitches;
      // Distinct draws, one per sound, in creation order; nothing more drawn later, and
      // nothing at all from the run's generator, which a game's rolls depend on.
      Random expected(RandomPitcher::kSeed);
      for (float p : pitches) EXPECT_EQ(p, expected.Range(0.5f, 1.5f));
      EXPECT_NE(pitches[0], pitches[1]);
      EXPECT_EQ(RandomPitcher::Generator(f.context()).Range(0.5f, 1.5f),
                expected.Range(0.5f, 1.5f));
      Random untouched(301);
      EXPECT_EQ(f.random().Range(0.5f, 1.5f), untouched.Range(0.5f, 1.5f));
    } else {
      EXPECT_EQ(pitches, first);
    }
  }
}

TEST(RandomPitcher, WithoutASourceNothingIsDrawn) {
  Field f(Pitched({{0.5f, 1.5f}}, false));
  f.Frames(2);
  EXPECT_EQ(f.Get<AudioSource>("Sound0")->pitch, 1);
  Random expected(RandomPitcher::kSeed);
  EXPECT_EQ(RandomPitcher::Generator(f.context()).Range(0.0f, 1.0f), expected.Range(0.0f, 1.0f));
}

// ---- DestroyOverTime ----

std::function<void(Scene&)> Doomed(float overTime) {
  return [overTime](Scene& s) {
    GameObject* o = s.CreateObject("Smoke");
    s.CreateObject("Puff", &o->transform());
    Attach<DestroyOverTime>(*o)->overTime = overTime;
  };
}

TEST(DestroyOverTime, RemovesItsObjectAndChildrenAfterItsTime) {
  struct Case {
    float overTime;
    double stillThereAt;  // scaled seconds; negative: gone after the first frame
  };
  const Case cases[] = {{0.5f, 0.45}, {2, 1.95}, {0, -1}, {-1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overTime);
    Field f(Doomed(c.overTime));
    const Ref<GameObject> smoke = f.scene().Find("Smoke");
    const Ref<GameObject> puff = f.scene().Find("Puff");
    if (c.stillThereAt >= 0) {
      f.Until(c.stillThereAt);
      EXPECT_TRUE(smoke);
      EXPECT_TRUE(puff);
      f.Until(c.overTime + 0.05);
    } else {
      f.Frames(1);
    }
    EXPECT_FALSE(smoke);
    EXPECT_FALSE(puff);
  }
}

TEST(DestroyOverTime, WaitsWhileTimeStandsStill) {
  Field f(Doomed(0.5f));
  const Ref<GameObject> smoke = f.scene().Find("Smoke");
  f.Until(0.25);
  f.time().SetTimeScale(0);
  f.Frames(600);  // ten seconds of real time
  EXPECT_TRUE(smoke);
  f.time().SetTimeScale(1);
  f.Frames(12);  // 0.2 s: 0.45 s of game time in all
  EXPECT_TRUE(smoke);
  f.Frames(6);
  EXPECT_FALSE(smoke);
}

TEST(DestroyOverTime, EachCopyOfATemplateGoesAtItsOwnTime) {
  GameObject effect("Effect");
  Attach<DestroyOverTime>(effect)->overTime = 0.5f;
  const Prefab prefab{"Effect", &effect};
  Field f([](Scene&) {});
  Ref<GameObject> early = f.scene().Instantiate(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  f.Until(0.3);
  Ref<GameObject> late = f.scene().Instantiate(prefab, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  f.Until(0.55);
  EXPECT_FALSE(early);
  EXPECT_TRUE(late);
  f.Until(0.85);
  EXPECT_FALSE(late);
  EXPECT_EQ(f.scene().roots().size(), 1u);  // the step counter only
}

}  // namespace
}  // namespace gk
