// Transform: world and local values through parents, the direction vectors, Euler angles as
// read back, rotation about local and world axes, and LookAt.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace gk {
namespace {

// Compares each component within eps and streams its letter, so a failure names the axis. EXPECT
// rather than ASSERT lets all three axes report. Failures point at lines in this helper, which is
// why the looping tests add SCOPED_TRACE to tell the cases apart.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
  EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

// Angles are in degrees, as x pitch, y yaw and z roll. The three directions are the expected
// world-space axes after that turn.
struct AxesCase {
  glm::vec3 euler;
  glm::vec3 forward, right, up;
};

TEST(Transform, DirectionsFollowTheEulerConventions) {
  // The two mixed rows pin the order in which the angles apply. For {90, 90, 0}, pitch takes
  // forward (0,0,1) to (0,-1,0), and the yaw about y then leaves it there. With yaw first, forward
  // would be (1,0,0), which the pitch about x would not move.
  const AxesCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // yaw turns right
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},    // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},    // roll turns right towards up
      {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // pitch first, then yaw
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // roll first, then yaw
  };
  Context ctx;
  Scene scene(ctx);
  Transform& t = scene.CreateObject("o")->transform();
  for (const AxesCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    // The angles are set, not added, so one transform serves every row without carrying over the
    // last one.
    t.SetEulerAngles(c.euler);
    ExpectVec(t.forward(), c.forward);
    ExpectVec(t.right(), c.right);
    ExpectVec(t.up(), c.up);
  }
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  // Each pair holds the angles set and the angles expected back. Whole turns drop out: 750 is two
  // turns plus 30. A pitch of 100 comes back as {80, 180, 180}, the same orientation written with
  // the pitch inside a quarter turn, so callers can't count on reading back the numbers they set.
  const std::pair<glm::vec3, glm::vec3> cases[] = {
      {{-90, 0, 0}, {270, 0, 0}},    {{0, -45, 0}, {0, 315, 0}},
      {{0, 750, 0}, {0, 30, 0}},     {{10, 200, 330}, {10, 200, 330}},
      {{100, 0, 0}, {80, 180, 180}}, {{0, 0, -0.001f}, {0, 0, 359.999f}},
      {{0, 360, 0}, {0, 0, 0}},
  };
  Context ctx;
  Scene scene(ctx);
  Transform& t = scene.CreateObject("o")->transform();
  for (const auto& [set, read] : cases) {
    SCOPED_TRACE(::testing::Message() << set.x << "," << set.y << "," << set.z);
    t.SetLocalEulerAngles(set);
    const glm::vec3 e = t.localEulerAngles();
    // The range is half open. A tiny negative angle such as -0.001 must come back just below 360
    // and never as 360 itself.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // 0 and 360 are the same angle; compare on the circle.
    const glm::vec3 d = glm::abs(e - read);
    // If 0 is expected and 359.9995 is read, d is 359.9995 but 360 - d is 0.0005, so the smaller
    // of the two passes.
    for (int i = 0; i < 3; ++i) EXPECT_LT(std::min(d[i], 360.0f - d[i]), 2e-3f) << i;
  }
}

// The local matrix is kept between changes: after every kind of change, read in between,
// the world matrix is the one built afresh from the local values up the parents.
TEST(Transform, TheMatrixFollowsEveryKindOfChange) {
  Context ctx;
  Scene scene(ctx);
  Transform& parent = scene.CreateObject("parent")->transform();
  Transform& other = scene.CreateObject("other")->transform();
  Transform& t = scene.CreateObject("t", &parent)->transform();
  other.SetLocalPosition({-4, 1, 0});
  other.SetLocalScale({1, 3, 1});
  // Walks from x up to the root, putting each ancestor's translate * rotate * scale on the left.
  // The object's own values thus apply to a point first and the root's last.
  auto afresh = [](const Transform& x) {
    glm::mat4 m(1);
    for (const Transform* p = &x; p; p = p->parent()) {
      m = glm::translate(glm::mat4(1), p->localPosition()) * glm::mat4_cast(p->localRotation()) *
          glm::scale(glm::mat4(1), p->localScale()) * m;
    }
    return m;
  };
  // The changes run in this order on the same objects and build on one another, so moving or
  // inserting an entry alters the state the later ones start from. The lambdas capture the locals
  // by reference and are called while those are still in scope.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"local position",
       [&] {
         t.SetLocalPosition({1, 2, 3});
       }},
      {"local rotation",
       [&] {
         t.SetLocalRotation(EulerToQuat({10, 20, 30}));
       }},
      {"local scale",
       [&] {
         t.SetLocalScale({2, 1, 0.5f});
       }},
      {"local Euler angles",
       [&] {
         t.SetLocalEulerAngles({0, 45, 0});
       }},
      {"turn about its own axis",
       [&] {
         t.Rotate({0, 1, 0}, 30, Transform::Space::kSelf);
       }},
      {"turn about a world axis",
       [&] {
         t.Rotate({1, 0, 0}, 15, Transform::Space::kWorld);
       }},
      {"world position",
       [&] {
         t.SetPosition({5, 0, -2});
       }},
      {"world rotation",
       [&] {
         t.SetRotation(EulerToQuat({0, 0, 60}));
       }},
      {"look at",
       [&] {
         t.LookAt({0, 10, 0});
       }},
      {"the parent moves",
       [&] {
         // Only the parent is touched here, so t's world matrix has to follow without any setter
         // of t being called.
         parent.SetLocalPosition({0, 0, 7});
       }},
      {"the parent turns",
       [&] {
         parent.SetLocalEulerAngles({0, 90, 0});
       }},
      {"a new parent, keeping the world place", [&] { t.SetParent(&other); }},
      {"a new parent, keeping the local values", [&] { t.SetParent(&parent, false); }},
      {"no parent", [&] { t.SetParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    // Reading the matrix after each change brings the kept one up to date before the next change,
    // so a change that fails to refresh it shows up as a mismatch at its own step. The check is
    // that the two agree; the tests further down pin actual values.
    const glm::mat4 kept = t.localToWorldMatrix(), built = afresh(t);
    for (int c = 0; c < 4; ++c) {
      // glm matrices are indexed by column first, then row.
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(kept[c][r], built[c][r], 1e-5f);
    }
    // The w of 1 makes the translation count, as it must for a point.
    ExpectVec(t.TransformPoint({1, 1, 1}), glm::vec3(built * glm::vec4(1, 1, 1, 1)));
  }
}

TEST(Transform, WorldValuesComposeThroughParents) {
  Context ctx;
  Scene scene(ctx);
  Transform& parent = scene.CreateObject("parent")->transform();
  Transform& child = scene.CreateObject("child", &parent)->transform();
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalEulerAngles({0, 90, 0});
  child.SetLocalScale({3, 3, 3});

  ExpectVec(child.position(), {1, 2, 1});  // (1,0,0) scaled by 2, turned to (0,0,-2)
  ExpectVec(child.eulerAngles(), {0, 180, 0});
  ExpectVec(child.forward(), {0, 0, -1});
  ExpectVec(child.lossyScale(), {6, 6, 6});
  // (0,0,1) doubles to (0,0,2), the 90 degree yaw turns it to (2,0,0), and adding the parent's
  // (1,2,3) gives (3,2,3). The next line runs the same steps backwards.
  ExpectVec(parent.TransformPoint({0, 0, 1}), {3, 2, 3});
  ExpectVec(parent.InverseTransformPoint({3, 2, 3}), {0, 0, 1});

  child.SetPosition({1, 2, 5});
  // The world offset from the parent is (0,0,2). Undoing the yaw gives (-2,0,0), and undoing the
  // scale of 2 gives (-1,0,0).
  ExpectVec(child.localPosition(), {-1, 0, 0});
  child.SetRotation(EulerToQuat({0, 0, 0}));
  // Facing world zero under a parent turned by 90 needs a local yaw of -90, which reads back as
  // 270.
  ExpectVec(child.localEulerAngles(), {0, 270, 0});

  // Moving the parent moves the child; re-parenting keeps the world placement by default.
  parent.SetPosition({0, 0, 0});
  ExpectVec(child.position(), {0, 0, 2});
  child.SetParent(nullptr);
  ExpectVec(child.position(), {0, 0, 2});
  ExpectVec(child.eulerAngles(), {0, 0, 0});
  // Without a parent, the local scale has to take in the old parent's factor: 2 * 3 = 6.
  ExpectVec(child.localScale(), {6, 6, 6});
  child.SetParent(&parent, /*worldPositionStays=*/false);
  ExpectVec(child.position(), {4, 0, 0});  // local (0,0,2) under the turned, doubled parent
}

TEST(Transform, RotateTurnsAboutLocalOrWorldAxes) {
  Context ctx;
  Scene scene(ctx);
  Transform& t = scene.CreateObject("o")->transform();
  t.SetEulerAngles({0, 90, 0});
  t.Rotate(glm::vec3(90, 0, 0));  // about its own right axis: nose down
  ExpectVec(t.forward(), {0, -1, 0});
  ExpectVec(t.eulerAngles(), {90, 90, 0});

  t.SetEulerAngles({0, 90, 0});
  t.Rotate(glm::vec3(90, 0, 0), Transform::Space::kWorld);  // about world x: forward stays
  ExpectVec(t.forward(), {1, 0, 0});
  // Forward already lies along world x, so the turn can't move it. Only up swings, from (0,1,0) to
  // (0,0,1).
  ExpectVec(t.up(), {0, 0, 1});

  t.SetEulerAngles({0, 0, 0});
  // Four steps of 30 make 120. Rounding gathers with each step, hence the wider tolerance below.
  for (int i = 0; i < 4; ++i) t.Rotate(kUp, 30);  // steps add up
  ExpectVec(t.eulerAngles(), {0, 120, 0}, 1e-3f);
}

TEST(Transform, LookAtPointsForwardAndKeepsTheWorldUp) {
  // Each pair is a point to look at from the origin and the Euler angles expected. Looking up at
  // (0,10,10) is a pitch of -45, read back as 315. The zero angles of the last row are not an
  // expectation; the condition at the end of the loop skips them.
  const std::pair<glm::vec3, glm::vec3> cases[] = {
      {{0, 0, 10}, {0, 0, 0}},     {{10, 0, 0}, {0, 90, 0}}, {{0, 10, 10}, {315, 0, 0}},
      {{-5, -5, 0}, {45, 270, 0}}, {{3, 1, -4}, {0, 0, 0}},
  };
  Context ctx;
  Scene scene(ctx);
  Transform& t = scene.CreateObject("o")->transform();
  t.SetPosition({0, 0, 0});
  for (const auto& [point, euler] : cases) {
    SCOPED_TRACE(::testing::Message() << point.x << "," << point.y << "," << point.z);
    t.LookAt(point);
    // The transform sits at the origin, so the normalized point is itself the expected direction.
    ExpectVec(t.forward(), glm::normalize(point));
    EXPECT_NEAR(t.right().y, 0, 1e-5f);  // no roll
    // A level right axis alone would also allow hanging upside down; a positive up.y rules that
    // out.
    EXPECT_GT(t.up().y, 0);
    // Skips the angle check only for (3,1,-4), whose angles are zero while x isn't. (0,0,10) also
    // has zero angles, but its x of 0 keeps it checked.
    if (euler != glm::vec3(0) || point.x == 0) ExpectVec(t.eulerAngles(), euler, 1e-3f);
  }
  t.SetEulerAngles({0, 45, 0});
  t.LookAt(t.position());  // no direction: nothing changes
  ExpectVec(t.eulerAngles(), {0, 45, 0});
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

TEST(Transform, FindFollowsPathsOfNames) {
  Context ctx;
  Scene scene(ctx);
  GameObject* canvas = scene.CreateObject("Canvas");
  // Two siblings share the name Panel, and the empty one comes first. A second Canvas sits below
  // Other, so a name can match at more than one depth.
  GameObject* emptyPanel = scene.CreateObject("Panel", &canvas->transform());
  GameObject* panel = scene.CreateObject("Panel", &canvas->transform());
  GameObject* play = scene.CreateObject("Play", &panel->transform());
  GameObject* other = scene.CreateObject("Other");
  GameObject* deepCanvas = scene.CreateObject("Canvas", &other->transform());
  GameObject* deepPlay = scene.CreateObject("Play", &deepCanvas->transform());
  // A plain name gives the first match, the empty Panel. A path must go on to a later sibling when
  // the first match leads nowhere, as Canvas/Panel/Play does. Without a leading slash a path may
  // start at any depth, so Canvas/Play finds the Canvas under Other; with the slash it must start
  // at a root, where Canvas has no direct child Play.
  const std::pair<const char*, GameObject*> sceneCases[] = {
      {"Play", play},
      {"Panel", emptyPanel},
      {"Canvas/Panel/Play", play},
      {"/Canvas/Panel/Play", play},
      {"Canvas/Play", deepPlay},
      {"/Canvas/Play", nullptr},
      {"/Other/Canvas", deepCanvas},
      {"Canvas/Nope", nullptr},
      {"Nope", nullptr},
  };
  for (const auto& [path, expected] : sceneCases) {
    EXPECT_EQ(scene.Find(path), expected) << path;
  }
  EXPECT_EQ(canvas->transform().Find("Panel/Play"), &play->transform());  // past the empty Panel
  EXPECT_EQ(canvas->transform().Find("Play"), nullptr);                   // children only
  EXPECT_EQ(other->transform().Find("Canvas/Play"), &deepPlay->transform());
}

}  // namespace
}  // namespace gk
