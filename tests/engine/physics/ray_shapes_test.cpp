// Rays and ball overlaps against each collider shape: hit point, distance and normal under
// the object's position, rotation and scale, and the overlap boundary.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace gk {
namespace {

// Checks ray and ball queries against hand-worked answers. Each test builds a small scene from
// sphere, box and capsule colliders, asks the scene's PhysicsWorld, and compares the result with a
// table of cases. The first test builds each shape in a scene of its own, while the other two
// share one scene whose shapes stand 10 units apart along x. The tolerance here absorbs the float
// rounding that rotations and square roots bring in.
constexpr float kEps = 1e-4f;

void ExpectNear(const glm::vec3& got, const glm::vec3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

struct ShapeCase {
  std::string name;
  std::function<void(GameObject&)> build;  // places the object and adds its collider
  Ray ray;
  glm::vec3 point;   // expected hit point
  glm::vec3 normal;  // expected normal
};

// The table holds no distances: the expected one is worked out from the hit point and the ray's
// origin, so the two cannot disagree.
TEST(RayShapes, HitPointDistanceAndNormalOnEachShape) {
  const float diag = std::sqrt(2.0f);
  const float half = std::sqrt(0.5f);
  const std::vector<ShapeCase> cases = {
      {"sphere",
       [](GameObject& o) {
         o.transform().SetPosition({0, 0, 10});
         o.AddComponent<SphereCollider>()->radius = 1;
       },
       {{0, 0, 0}, {0, 0, 1}},
       {0, 0, 9},
       {0, 0, -1}},
      {"sphere with offset centre under non-uniform scale (largest axis wins)",
       [](GameObject& o) {
         o.transform().SetPosition({5, 0, 0});
         o.transform().SetLocalScale({1, 3, 2});
         auto* s = o.AddComponent<SphereCollider>();
         // The centre offset is scaled per axis, 1 * 3 = 3 up, but the radius by the largest axis,
         // 0.5 * 3 = 1.5, which puts the top at y = 4.5. The ray's direction has length 2, yet the
         // distance must be 5.5 world units, not 2.75 steps.
         s->radius = 0.5f;
         s->center = {0, 1, 0};  // world (5, 3, 0), radius 1.5
       },
       {{5, 10, 0}, {0, -2, 0}},
       {5, 4.5f, 0},
       {0, 1, 0}},
      {"box turned 45 degrees: a ray along the diagonal meets a face",
       [](GameObject& o) {
         o.transform().SetPosition({0, 0, 10});
         // The turn points one face along (-half, 0, -half). That face lies 1 from the centre, so
         // a ray through the centre line meets it at x = -half, z = 10 - half.
         o.transform().SetEulerAngles({0, 45, 0});
         o.AddComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {{-5, 0.5f, 5}, {1, 0, 1}},
       {-half, 0.5f, 10 - half},
       {-half, 0, -half}},
      {"box turned 45 degrees: a straight ray meets the vertical edge first",
       [](GameObject& o) {
         o.transform().SetPosition({0, 0, 10});
         // The nearest vertical edge stands at x = 0, z = 10 - 1.414. At x = 0.5 the ray meets the
         // face to its right, which falls back one for one, so z is about 9.086.
         o.transform().SetEulerAngles({0, 45, 0});
         o.AddComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {{0.5f, 0, 0}, {0, 0, 1}},
       {0.5f, 0, 10 - diag + 0.5f},
       {half, 0, -half}},
      {"flat ground box seen from a camera above",
       [](GameObject& o) {
         // A box of no height must still be hit from above with an upward normal. One whole step
         // of the direction leads from (3, 20, -17) to (3.7, 0, 5.1).
         o.AddComponent<BoxCollider>()->size = {200, 0, 200};
       },
       {{3, 20, -17}, {0.7f, -20, 22.1f}},
       {3.7f, 0, 5.1f},
       {0, 1, 0}},
      {"box under a scaled, turned parent",
       [](GameObject& o) {
         GameObject* parent = o.scene()->CreateObject("parent");
         parent->transform().SetPosition({0, 1, 0});
         parent->transform().SetLocalScale({2, 2, 2});
         parent->transform().SetEulerAngles({0, 90, 0});
         // With false the child keeps its own local turn and scale and so takes on the parent's.
         // Had it kept its world size, the top would be at y = 1.5 rather than 2.
         o.transform().SetParent(&parent->transform(), false);
         o.transform().SetLocalPosition({1, 0, 0});        // world (0, 1, -2)
         o.AddComponent<BoxCollider>()->size = {1, 1, 1};  // world 2 x 2 x 2
       },
       {{0, 10, -2}, {0, -1, 0}},
       {0, 2, -2},
       {0, 1, 0}},
      {"upright capsule: the ray from above meets the top cap",
       [](GameObject& o) {
         o.transform().SetPosition({2, 0, 2});
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.5f;
         c->height = 3;
       },
       {{2, 10, 2}, {0, -1, 0}},
       {2, 1.5f, 2},
       {0, 1, 0}},
      {"capsule lying along x: the ray from the side meets the body",
       [](GameObject& o) {
         o.transform().SetPosition({0, 0, 5});
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 1;
         // The height includes both caps: 6 long with radius 1 leaves a straight part from x = -2
         // to 2, so a ray at x = 1.5 meets the side, and the tips are at x = -3 and 3.
         c->height = 6;
         c->direction = 0;
       },
       {{1.5f, 0, 0}, {0, 0, 1}},
       {1.5f, 0, 4},
       {0, 0, -1}},
      {"capsule lying along x: a ray along its axis meets the cap",
       [](GameObject& o) {
         o.transform().SetPosition({0, 0, 5});
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 1;
         c->height = 6;
         c->direction = 0;
       },
       {{-10, 0, 5}, {1, 0, 0}},
       {-3, 0, 5},
       {-1, 0, 0}},
      {"capsule shorter than its diameter is a ball",
       [](GameObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 1;
         // A height below twice the radius leaves no straight part, so what remains is a ball of
         // radius 1 rather than something flatter.
         c->height = 0.5f;
       },
       {{0, 0, -5}, {0, 0, 1}},
       {0, 0, -1},
       {0, 0, -1}},
  };
  for (const ShapeCase& c : cases) {
    // A new scene per case keeps an earlier case's shape out of the ray's way. The context is
    // declared first so that it outlives the scene built from it.
    Context ctx;
    Scene scene(ctx);
    c.build(*scene.CreateObject("target"));
    RaycastHit hit;
    ASSERT_TRUE(scene.Service<PhysicsWorld>().Raycast(c.ray, hit)) << c.name;
    ExpectNear(hit.point, c.point, c.name + ": point");
    ExpectNear(hit.normal, c.normal, c.name + ": normal");
    EXPECT_NEAR(hit.distance, glm::length(c.point - c.ray.origin), kEps) << c.name;
    ASSERT_NE(hit.gameObject(), nullptr) << c.name;
    EXPECT_EQ(hit.gameObject()->name(), "target") << c.name;
  }
}

TEST(RayShapes, MissesAndRaysFromInsideFindNothing) {
  Context ctx;
  Scene scene(ctx);
  GameObject* ball = scene.CreateObject("ball");
  ball->AddComponent<SphereCollider>()->radius = 1;
  GameObject* box = scene.CreateObject("box");
  box->AddComponent<BoxCollider>();
  box->transform().SetPosition({10, 0, 0});
  GameObject* capsule = scene.CreateObject("capsule");
  capsule->AddComponent<CapsuleCollider>();
  capsule->transform().SetPosition({20, 0, 0});
  auto& world = scene.Service<PhysicsWorld>();

  struct Case {
    const char* name;
    Ray ray;
    float maxDistance;
  };
  // The ball's near side is at z = -1, 4 away from an origin at z = -5. A length of 3.9 therefore
  // stops 0.1 short, while 4.0, tried after the loop, just reaches.
  const Case misses[] = {
      {"passes beside the ball", {{0, 2, -5}, {0, 0, 1}}, PhysicsWorld::kInfinity},
      {"points away from the ball", {{0, 0, -5}, {0, 0, -1}}, PhysicsWorld::kInfinity},
      {"stops short of the ball", {{0, 0, -5}, {0, 0, 1}}, 3.9f},
      {"starts inside the ball", {{0, 0.5f, 0}, {0, 1, 0}}, PhysicsWorld::kInfinity},
      {"starts inside the box", {{10, 0, 0}, {0, 0, 1}}, PhysicsWorld::kInfinity},
      {"starts inside the capsule", {{20, 0.8f, 0}, {0, 0, 1}}, PhysicsWorld::kInfinity},
      {"zero direction", {{0, 0, -5}, {0, 0, 0}}, PhysicsWorld::kInfinity},
      {"negative length", {{0, 0, -5}, {0, 0, 1}}, -1},
  };
  for (const Case& c : misses) {
    RaycastHit hit;
    hit.point = {1, 2, 3};  // must be reset
    EXPECT_FALSE(world.Raycast(c.ray, hit, c.maxDistance)) << c.name;
    EXPECT_FALSE(hit) << c.name;
    EXPECT_EQ(hit.point, glm::vec3(0)) << c.name;
    EXPECT_EQ(hit.gameObject(), nullptr) << c.name;
  }
  // Exactly at the maximum distance still counts.
  EXPECT_TRUE(static_cast<bool>(world.Raycast({0, 0, -5}, {0, 0, 1}, 4.0f)));
}

TEST(OverlapShapes, TouchingCountsAndTheBoundaryIsExact) {
  Context ctx;
  Scene scene(ctx);
  GameObject* ball = scene.CreateObject("ball");
  ball->AddComponent<SphereCollider>()->radius = 1;
  GameObject* box = scene.CreateObject("box");
  box->transform().SetPosition({10, 0, 0});
  // Turned, the box reaches 1.414 along x, but its faces stay 1 from the centre. The point 1.2 out
  // on both x and z lies inside the axis-aligned bounds, yet is 2.4 * 0.707 - 1 = 0.697 from the
  // face, beyond a radius of 0.2.
  box->transform().SetEulerAngles({0, 45, 0});
  box->AddComponent<BoxCollider>()->size = {2, 2, 2};
  GameObject* capsule = scene.CreateObject("capsule");
  capsule->transform().SetPosition({20, 0, 0});
  auto* cap = capsule->AddComponent<CapsuleCollider>();
  cap->height = 4;  // segment from y -1.5 to 1.5, radius 0.5
  auto& world = scene.Service<PhysicsWorld>();
  const float diag = std::sqrt(2.0f);

  struct Case {
    const char* name;
    glm::vec3 center;
    float radius;
    bool found;
  };
  const Case cases[] = {
      {"ball: just touching", {3, 0, 0}, 2.0f, true},
      {"ball: just apart", {3, 0, 0}, 1.99f, false},
      {"turned box: reaches its edge", {10 + diag + 1, 0, 0}, 1.001f, true},
      {"turned box: axis-aligned bounds would say yes, the box says no",
       {10 + 1.2f, 0, 1.2f},
       0.2f,
       false},
      {"capsule: beside the body", {21, 1.4f, 0}, 0.5f, true},
      {"capsule: above the cap", {20, 2.0f + 0.6f, 0}, 0.5f, false},
      {"capsule: touching the cap", {20, 2.5f, 0}, 0.5f, true},
      {"zero radius inside the ball", {0.5f, 0, 0}, 0, true},
      {"negative radius finds nothing", {0, 0, 0}, -1, false},
  };
  for (const Case& c : cases) {
    // Looking only for a non-empty result is enough: the largest radius is 2 and the shapes are 10
    // apart, so a ball near one cannot reach another.
    EXPECT_EQ(!world.OverlapSphere(c.center, c.radius).empty(), c.found) << c.name;
  }
}

}  // namespace
}  // namespace gk
