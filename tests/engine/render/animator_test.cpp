// Animator: keyframe interpolation, state switches, loops, follow-on states, clocks, and
// hand-written content that is out of order or names a missing child.
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/pose_samples.h"
#include "scene_frames.h"

namespace gk {
namespace {

constexpr float kDt = 0.25f;

AnimationTrack Track(const std::string& target, AnimationTrack::Property property,
                     std::vector<AnimationKey> keys) {
  AnimationTrack t;
  t.target = target;
  t.property = property;
  t.keys = std::move(keys);
  return t;
}

AnimatorState State(const std::string& name, float duration, bool loop,
                    std::vector<AnimationTrack> tracks, const std::string& next = "") {
  AnimatorState s;
  s.name = name;
  s.duration = duration;
  s.loop = loop;
  s.next = next;
  s.tracks = std::move(tracks);
  return s;
}

// An archer: the animator on the tower, the bow two levels down ("Figure/Bow"). Awake.
GameObject* MakeArcher(Scene& scene) {
  GameObject* root = scene.CreateObject("Archer");
  GameObject* figure = scene.CreateObject("Figure", &root->transform());
  scene.CreateObject("Bow", &figure->transform());
  auto a = std::make_unique<Animator>();
  a->states = {State("Idle", 1, true,
                     {Track("Figure/Bow", AnimationTrack::Property::kPosition,
                            {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}})}),
               State("Shot", 0.5f, false,
                     {Track("Figure/Bow", AnimationTrack::Property::kRotation,
                            {{0, {0, 0, 0}}, {0.5f, {0, 0, 90}}}),
                      Track("Figure/Bow", AnimationTrack::Property::kScale,
                            {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}})},
                     "Idle"),
               State("Aim", 0.5f, false,
                     {Track("Figure/Bow", AnimationTrack::Property::kRotation,
                            {{0, {0, 0, 0}}, {0.5f, {-40, 0, 0}}})})};
  a->defaultState = "Idle";
  root->AttachUnawoken(std::move(a));
  scene.AwakeAll();
  return root;
}

Transform& BowOf(GameObject& archer) { return *archer.transform().Find("Figure")->Find("Bow"); }

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    root = MakeArcher(scene);
    bow = &BowOf(*root).gameObject();
    animator = root->GetComponent<Animator>();
  }
  glm::vec3 BowPosition() const { return bow->transform().localPosition(); }
  Context context;
  Scene scene{context};
  GameObject* root = nullptr;
  GameObject* bow = nullptr;
  Animator* animator = nullptr;
};

TEST(AnimationTrackTest, InterpolatesBetweenKeysAndHoldsTheEnds) {
  const AnimationTrack t = Track("", AnimationTrack::Property::kPosition,
                                 {{1, {0, 0, 0}}, {2, {10, 0, 0}}, {4, {10, 20, 0}}});
  struct Case {
    float time;
    glm::vec3 expected;
  } cases[] = {{0, {0, 0, 0}},   {1, {0, 0, 0}},   {1.5f, {5, 0, 0}}, {2, {10, 0, 0}},
               {3, {10, 10, 0}}, {4, {10, 20, 0}}, {9, {10, 20, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(t.Evaluate(c.time), c.expected);
  }
}

TEST_F(AnimatorTest, DefaultStateLoopsAndCountsItsPasses) {
  EXPECT_EQ(animator->currentState(), "Idle");
  test::RunFrames(scene, 2, kDt);  // 0.5 s: the top of the bob
  EXPECT_EQ(BowPosition(), glm::vec3(0, 1, 0));
  test::RunFrames(scene, 4, kDt);  // 1.5 s: top again, second pass
  EXPECT_EQ(BowPosition(), glm::vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.5f);
  EXPECT_TRUE(animator->IsPlaying("Idle"));
}

TEST_F(AnimatorTest, PlaySwitchesStateFromItsStartThenFollowsOnToTheNextState) {
  test::RunFrame(scene, kDt);
  ASSERT_TRUE(animator->Play("Shot"));
  EXPECT_EQ(animator->currentState(), "Shot");
  EXPECT_EQ(animator->normalizedTime(), 0);
  test::RunFrame(scene, kDt);  // halfway through the shot
  EXPECT_NEAR(QuatToEuler(bow->transform().localRotation()).z, 45, 1e-3f);
  EXPECT_EQ(bow->transform().localScale(), glm::vec3(1.5f));
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  EXPECT_EQ(BowPosition(), glm::vec3(0, 0.5f, 0));  // the shot does not move the position
  test::RunFrame(scene, kDt);                       // the shot ends: back to Idle at its start
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(BowPosition(), glm::vec3(0, 0, 0));
  EXPECT_EQ(bow->transform().localScale(), glm::vec3(2));  // held where the shot left it
}

TEST_F(AnimatorTest, PlayingTheSameStateAgainRestartsItAndUnknownStatesChangeNothing) {
  animator->Play("Shot");
  test::RunFrame(scene, kDt);
  animator->Play("Shot");
  EXPECT_EQ(animator->normalizedTime(), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(animator->Play("Open"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gridkeep: Animator on \"Archer\": no state \"Open\"\n");
  EXPECT_EQ(animator->currentState(), "Shot");
}

TEST_F(AnimatorTest, ScaledClockHoldsThePoseAtTimeScaleZeroUnlessUnscaled) {
  test::RunFrame(scene, kDt);
  scene.time().SetTimeScale(0);
  test::RunFrames(scene, 3, kDt);
  EXPECT_EQ(BowPosition(), glm::vec3(0, 0.5f, 0));
  animator->unscaledTime = true;  // a paused game's panels still animate
  test::RunFrame(scene, kDt);
  EXPECT_EQ(BowPosition(), glm::vec3(0, 1, 0));
}

// Where nothing draws, the states run and switch as ever but no part is written; once frames
// are drawn again the next pose is the whole pose of that time.
TEST_F(AnimatorTest, UndrawnRunsKeepTheStatesGoingWithoutWritingAPose) {
  test::RunFrame(scene, kDt);
  ASSERT_EQ(BowPosition(), glm::vec3(0, 0.5f, 0));
  context.SetDrawn(false);
  const std::uint64_t stamp = bow->transform().lastChange();
  animator->Play("Shot");
  test::RunFrames(scene, 3, kDt);  // the shot ends and Idle runs on for 0.25 s
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.25f);
  EXPECT_EQ(bow->transform().lastChange(), stamp);
  EXPECT_EQ(BowPosition(), glm::vec3(0, 0.5f, 0));
  context.SetDrawn(true);
  test::RunFrame(scene, kDt);  // 0.5 s into Idle: the top of the bob
  EXPECT_EQ(BowPosition(), glm::vec3(0, 1, 0));
}

// A held pose (the end of a state with nothing after it, or a paused clock) is not written
// again each frame, yet a part that something else moved is put back on the next frame, as
// when every frame wrote it. A swing about one axis is the rotation its Euler angles give.
TEST_F(AnimatorTest, HeldPosesStayPutAndPutBackWhatOthersMoved) {
  const auto rotationFor = [](float degreesX) {
    return glm::normalize(EulerToQuat({degreesX, 0, 0}));
  };
  animator->Play("Aim");
  test::RunFrame(scene, kDt);
  EXPECT_EQ(bow->transform().localRotation(), rotationFor(-20));
  test::RunFrames(scene, 2, kDt);  // past the end: held at the last key
  EXPECT_EQ(bow->transform().localRotation(), rotationFor(-40));
  EXPECT_FALSE(animator->IsPlaying("Aim"));

  const std::uint64_t stamp = bow->transform().lastChange();
  test::RunFrames(scene, 2, kDt);
  EXPECT_EQ(bow->transform().lastChange(), stamp);  // nothing written: nothing changed

  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    scene.time().SetTimeScale(timeScale);
    bow->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));  // a hand from outside
    bow->transform().SetLocalPosition({0, 3, 0});              // not a property the state moves
    test::RunFrame(scene, kDt);
    EXPECT_EQ(bow->transform().localRotation(), rotationFor(-40));
    EXPECT_EQ(BowPosition(), glm::vec3(0, 3, 0));
  }
  // Playing it again starts over even though the clock stands still.
  animator->Play("Aim");
  EXPECT_EQ(bow->transform().localRotation(), rotationFor(0));
}

// Parts that leave the animator's tree: one moved elsewhere is still moved by the animator
// until it is removed with its new parent; one destroyed is let go; the others play on.
// (Under the address sanitizer, a pose written to a removed part fails this test.)
TEST_F(AnimatorTest, PartsThatLeaveAreMovedWhileTheyLastAndLetGoOnceRemoved) {
  GameObject* figure = &root->transform().Find("Figure")->gameObject();
  GameObject* cap = scene.CreateObject("Cap", &figure->transform());
  animator->states.push_back(State(
      "Bob", 1, true,
      {Track("Figure/Bow", AnimationTrack::Property::kPosition, {{0, {0, 0, 0}}, {1, {4, 0, 0}}}),
       Track("Figure/Cap", AnimationTrack::Property::kPosition,
             {{0, {0, 0, 0}}, {1, {0, 4, 0}}})}));
  animator->Play("Bob");
  GameObject* rack = scene.CreateObject("Rack");
  bow->transform().SetParent(&rack->transform(), false);
  test::RunFrame(scene, kDt);
  EXPECT_EQ(BowPosition(), glm::vec3(1, 0, 0));  // still ours, under its new parent
  EXPECT_EQ(cap->transform().localPosition(), glm::vec3(0, 1, 0));

  scene.Destroy(rack);  // takes the bow with it
  test::RunFrames(scene, 2, kDt);
  EXPECT_EQ(cap->transform().localPosition(), glm::vec3(0, 3, 0));
  scene.Destroy(cap);
  test::RunFrames(scene, 2, kDt);
  EXPECT_EQ(animator->currentState(), "Bob");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.25f);
}

TEST(AnimatorContentTest, KeysOutOfOrderAreSortedAndMissingTargetsAreSkipped) {
  Context context;
  Scene scene(context);
  GameObject* root = scene.CreateObject("Panel");
  auto a = std::make_unique<Animator>();
  a->states = {
      State("Open", 0, false,
            {Track("NoSuchChild", AnimationTrack::Property::kScale, {{0, {0, 0, 0}}}),
             Track("", AnimationTrack::Property::kScale, {{1, {1, 1, 1}}, {0, {0, 0, 0}}})})};
  auto* animator = static_cast<Animator*>(root->AttachUnawoken(std::move(a)));
  testing::internal::CaptureStderr();
  scene.AwakeAll();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("state \"Open\": duration 0 is not positive"), std::string::npos)
      << messages;
  EXPECT_NE(messages.find("keys out of time order; sorted"), std::string::npos) << messages;
  EXPECT_GT(animator->states[0].duration, 0);  // a zero duration is made positive
  EXPECT_EQ(animator->states[0].tracks[1].keys[0].time, 0);
  animator->Play("Open");
  EXPECT_EQ(root->transform().localScale(), glm::vec3(0));
  animator->Step(10);
  // Held at the end of its (tiny) duration: the sorted keys give their value there.
  EXPECT_LT(root->transform().localScale().x, 0.01f);
}

TEST_F(AnimatorTest, CopiesPlayOnTheirOwnChildren) {
  GameObject* copy = scene.Instantiate(*root, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* copied = copy->GetComponent<Animator>();
  copied->Play("Shot");
  copied->Step(0.5f);
  Transform* copiedBow = copy->transform().Find("Figure")->Find("Bow");
  EXPECT_EQ(copiedBow->localScale(), glm::vec3(2));
  EXPECT_EQ(bow->transform().localScale(), glm::vec3(1));
}

// Copies that show a state at the same time share one sampling of it, and each gets exactly
// the pose it would have sampled alone; one at another time, or one whose keys differ, samples
// its own.
TEST_F(AnimatorTest, CopiesInStepShareOneSamplingYetEachHasThePoseItWouldHaveAlone) {
  // The last key of a copy's shot turns about two axes (the general Euler path).
  const auto editShot = [](GameObject& archer) {
    archer.GetComponent<Animator>()->states[1].tracks[0].keys[1].value = {30, 0, 60};
  };
  animator->Play("Shot");
  test::RunFrame(scene, 0.1f);  // the original 0.1 s ahead of the copies
  GameObject* first = scene.Instantiate(*root, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* second = scene.Instantiate(*root, {4, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* edited = scene.Instantiate(*root, {6, 0, 0}, glm::quat(1, 0, 0, 0));
  editShot(*edited);
  for (GameObject* copy : {first, second, edited}) copy->GetComponent<Animator>()->Play("Shot");
  const std::uint64_t sharedBefore = scene.Service<PoseSamples>().shared();
  test::RunFrame(scene, 0.2f);
  // The first two shared; the original (at 0.3 s) and the edited copy sampled their own.
  EXPECT_EQ(scene.Service<PoseSamples>().shared() - sharedBefore, 1u);

  struct Case {
    const char* name;
    GameObject* archer;
    std::vector<float> frames;  // of the shot
    bool edited;
  } cases[] = {{"first copy", first, {0.2f}, false},
               {"second copy", second, {0.2f}, false},
               {"edited copy", edited, {0.2f}, true},
               {"original", root, {0.1f, 0.2f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context aloneContext;
    Scene alone(aloneContext);
    GameObject* archer = MakeArcher(alone);
    if (c.edited) editShot(*archer);
    archer->GetComponent<Animator>()->Play("Shot");
    for (float seconds : c.frames) test::RunFrame(alone, seconds);
    EXPECT_EQ(BowOf(*c.archer).localRotation(), BowOf(*archer).localRotation());
    EXPECT_EQ(BowOf(*c.archer).localScale(), BowOf(*archer).localScale());
  }
  EXPECT_NE(BowOf(*edited).localRotation(), BowOf(*first).localRotation());
  EXPECT_NE(BowOf(*root).localRotation(), BowOf(*first).localRotation());
}

}  // namespace
}  // namespace gk
