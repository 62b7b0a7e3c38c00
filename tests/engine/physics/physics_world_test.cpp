// The physics world's queries over many colliders: layers and masks, the nearest hit, the
// order of overlap results, who takes part (active, enabled, destroyed), moving colliders,
// and the grid checked against a scan of every collider.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

namespace gk {
namespace {

class PhysicsWorldTest : public ::testing::Test {
 protected:
  SphereCollider* Ball(const std::string& name, glm::vec3 at, float radius = 0.5f, int layer = 0) {
    GameObject* o = scene.CreateObject(name);
    o->layer = layer;
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<SphereCollider>();
    s->radius = radius;
    return s;
  }
  std::vector<std::string> Names(const std::vector<Collider*>& found) {
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject()->name());
    return names;
  }
  void Frame() {
    scene.time().BeginFrame(1.0f / 60);
    scene.StartPending();
    scene.Update();
    scene.LateUpdate();
    scene.Sweep();
  }

  Context ctx;
  Scene scene{ctx};
  PhysicsWorld& world = scene.Service<PhysicsWorld>();
};

TEST_F(PhysicsWorldTest, DefaultRaySkipsLayerTwoAnExplicitMaskDoesNot) {
  Ball("dragged", {0, 0, 5}, 1, kIgnoreRaycastLayer);
  Ball("ground", {0, 0, 10}, 1, kDefaultLayer);
  Ball("child", {0, 0, 15}, 1, 5);

  struct Case {
    const char* name;
    LayerMask mask;
    const char* expected;  // nullptr: no hit
  };
  const Case cases[] = {
      {"default mask passes through layer 2", kDefaultRaycastLayers, "ground"},
      {"explicit layer-2 mask", LayerBit(kIgnoreRaycastLayer), "dragged"},
      {"all layers", kAllLayers, "dragged"},
      {"layer 5 only", LayerBit(5), "child"},
      {"no layers", 0, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool found =
        world.Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, PhysicsWorld::kInfinity, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << c.name;
    if (c.expected) {
      EXPECT_EQ(hit.gameObject()->name(), c.expected) << c.name;
    }
  }
  // Layers are read at query time: a dragged object put back on layer 0 catches rays again.
  scene.Find("dragged")->layer = kDefaultLayer;
  EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, 1}).gameObject()->name(), "dragged");
  scene.Find("dragged")->layer = kIgnoreRaycastLayer;

  // The overlap query tests every layer by default, layer 2 included.
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 10}, 10)),
            (std::vector<std::string>{"dragged", "ground", "child"}));
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 10}, 10, LayerBit(0) | LayerBit(5))),
            (std::vector<std::string>{"ground", "child"}));
}

TEST_F(PhysicsWorldTest, RayReportsTheNearestHitWhateverTheCreationOrder) {
  // Created far to near, along a diagonal that crosses many grid cells.
  for (int i = 9; i >= 0; --i) {
    Ball("b" + std::to_string(i), glm::vec3(i * 7.0f + 3, 0, i * 7.0f + 3), 1);
  }
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{-50, 0, -50}, {1, 0, 1}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "b0");
  const glm::vec3 expected = glm::vec3(3, 0, 3) - glm::normalize(glm::vec3(1, 0, 1));
  EXPECT_NEAR(glm::distance(hit.point, expected), 0, 1e-3f);
  // From the other end the far one is nearest.
  ASSERT_TRUE(world.Raycast(Ray{{200, 0, 200}, {-1, 0, -1}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "b9");
  // Two shapes hit at the same distance: the earlier created wins.
  Ball("twinA", {0, 40, 0}, 1);
  Ball("twinB", {0, 40, 0}, 1);
  ASSERT_TRUE(world.Raycast(Ray{{0, 100, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "twinA");
}

TEST_F(PhysicsWorldTest, OverlapKeepsCreationOrderAndSkipsWhatTakesNoPart) {
  SphereCollider* a = Ball("a", {3, 0, 0});
  SphereCollider* b = Ball("b", {-3, 0, 0});
  SphereCollider* c = Ball("c", {0, 0, 3});
  Ball("d", {0, 0, -3});
  Ball("far", {30, 0, 30});
  const std::vector<std::string> all{"a", "b", "c", "d"};
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), all);

  // Moving colliders across cells and back does not change the order.
  a->transform().SetPosition({100, 0, 100});
  b->transform().SetPosition({-100, 0, -100});
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), (std::vector<std::string>{"c", "d"}));
  a->transform().SetPosition({0, 0, 0.5f});
  b->transform().SetPosition({0.5f, 0, 0});
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), all);

  // Inactive and disabled colliders take no part; a destroyed one is found until the sweep,
  // like the rest of its object. Coming back restores the creation order.
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  scene.Destroy(c->gameObject());
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), (std::vector<std::string>{"c", "d"}));
  RaycastHit hit;
  EXPECT_FALSE(world.Raycast(Ray{{0, 10, 0.5f}, {0, -1, 0}}, hit));  // where a was
  Frame();                                                           // the sweep removes c for good
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), (std::vector<std::string>{"d"}));
  EXPECT_EQ(world.colliderCount(), 2u);  // d and far
  a->gameObject()->SetActive(true);
  b->SetEnabled(true);
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)), (std::vector<std::string>{"a", "b", "d"}));

  // A collider under an inactive parent takes no part until the parent wakes.
  GameObject* parent = scene.CreateObject("parent");
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("child", &parent->transform());
  child->AddComponent<SphereCollider>();
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 4).size(), 3u);
  parent->SetActive(true);
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 0}, 4)),
            (std::vector<std::string>{"a", "b", "d", "child"}));
}

TEST_F(PhysicsWorldTest, MovedCollidersAreFoundAtTheirNewPlaceAtOnce) {
  SphereCollider* ball = Ball("ball", {0, 0, 0});
  GameObject* rig = scene.CreateObject("rig");
  GameObject* arm = scene.CreateObject("arm", &rig->transform());
  arm->transform().SetLocalPosition({3, 0, 0});
  arm->AddComponent<BoxCollider>();
  std::vector<Collider*> found;

  ASSERT_EQ(world.OverlapSphere({0, 0, 0}, 0.6f, found), 1u);  // no frame in between
  ball->transform().SetPosition({50, 0, 50});
  EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 0.6f, found), 0u);
  EXPECT_EQ(world.OverlapSphere({50, 0, 50}, 0.6f, found), 1u);
  EXPECT_TRUE(static_cast<bool>(world.Raycast({50, 10, 50}, {0, -1, 0})));

  // Moving, turning or scaling a parent moves its child's collider.
  rig->transform().SetPosition({-40, 0, 0});
  EXPECT_EQ(Names(world.OverlapSphere({-37, 0, 0}, 0.1f)), (std::vector<std::string>{"arm"}));
  rig->transform().SetEulerAngles({0, -90, 0});  // +x turns to +z
  EXPECT_EQ(Names(world.OverlapSphere({-40, 0, 3}, 0.1f)), (std::vector<std::string>{"arm"}));
  EXPECT_TRUE(world.OverlapSphere({-37, 0, 0}, 0.1f).empty());
  rig->transform().SetLocalScale({10, 10, 10});  // the arm's box: 10 wide around (-40, 0, 30)
  EXPECT_EQ(Names(world.OverlapSphere({-40, 0, 34}, 0.1f)), (std::vector<std::string>{"arm"}));

  // A shape field set right after AddComponent counts at once; a later edit after a sync.
  SphereCollider* late = Ball("late", {0, 0, 30});
  late->radius = 8;
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 22}, 0.5f)), (std::vector<std::string>{"late"}));
  Frame();
  late->radius = 15;
  world.SyncColliders();
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 15.5f}, 0.6f)), (std::vector<std::string>{"late"}));
  late->radius = 20;  // without a sync: seen by the next frame's queries
  Frame();
  EXPECT_EQ(Names(world.OverlapSphere({0, 0, 10.5f}, 0.6f)), (std::vector<std::string>{"late"}));
}

// The grid hears of moves from the transforms: re-parenting, a parent's move after a
// re-parenting, a shape read elsewhere before the query, and a collider that moved while it
// took no part.
TEST_F(PhysicsWorldTest, CollidersFollowReparentingAndMovesWhileAway) {
  GameObject* left = scene.CreateObject("left");
  GameObject* right = scene.CreateObject("right");
  right->transform().SetPosition({20, 0, 0});
  GameObject* holder = scene.CreateObject("holder", &left->transform());
  GameObject* ball = scene.CreateObject("ball", &holder->transform());
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  const std::vector<std::string> justBall{"ball"};
  ASSERT_EQ(Names(world.OverlapSphere({0, 0, 0}, 0.1f)), justBall);

  holder->transform().SetParent(&right->transform(), false);  // local (0,0,0) under right
  EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 0.1f).empty());
  EXPECT_EQ(Names(world.OverlapSphere({20, 0, 0}, 0.1f)), justBall);
  right->transform().SetPosition({-20, 0, 5});  // the new grandparent moves it
  EXPECT_EQ(Names(world.OverlapSphere({-20, 0, 5}, 0.1f)), justBall);
  left->transform().SetPosition({100, 0, 100});  // the old one no longer does
  EXPECT_EQ(Names(world.OverlapSphere({-20, 0, 5}, 0.1f)), justBall);

  // Someone else brings the shape up to date first: the grid must still re-file it.
  right->transform().SetPosition({40, 0, 40});
  EXPECT_NEAR(ball->GetComponent<SphereCollider>()->worldCenter().x, 40, 1e-5f);
  EXPECT_EQ(Names(world.OverlapSphere({40, 0, 40}, 0.1f)), justBall);

  // Moved while switched off: found at its new place once back.
  ball->SetActive(false);
  right->transform().SetPosition({-50, 0, -50});
  EXPECT_TRUE(world.OverlapSphere({-50, 0, -50}, 0.1f).empty());
  ball->SetActive(true);
  EXPECT_EQ(Names(world.OverlapSphere({-50, 0, -50}, 0.1f)), justBall);

  // Removed mid-frame after a move: the list of moved colliders does not outlive it.
  right->transform().SetPosition({0, 0, 60});
  scene.Destroy(holder);
  Frame();
  right->transform().SetPosition({0, 0, 70});
  EXPECT_TRUE(world.OverlapSphere({0, 0, 70}, 5).empty());
  EXPECT_EQ(world.colliderCount(), 0u);
}

// A transform tells its watchers once and then keeps quiet until they catch up: whoever
// catches up (a query, a shape read elsewhere) must be told of the next move, while a sibling
// that has not caught up stays listed as moved.
TEST_F(PhysicsWorldTest, CollidersThatCaughtUpHearOfTheNextMove) {
  GameObject* rig = scene.CreateObject("rig");
  GameObject* left = scene.CreateObject("left", &rig->transform());
  GameObject* right = scene.CreateObject("right", &rig->transform());
  left->transform().SetLocalPosition({-2, 0, 0});
  right->transform().SetLocalPosition({2, 0, 0});
  auto* leftBall = left->AddComponent<SphereCollider>();
  right->AddComponent<SphereCollider>();
  auto namesAt = [&](glm::vec3 at) { return Names(world.OverlapSphere(at, 0.1f)); };
  const std::vector<std::string> justLeft{"left"}, justRight{"right"};

  for (int step = 1; step <= 3; ++step) {  // moved, caught up by the query, moved again
    SCOPED_TRACE(step);
    rig->transform().SetPosition({10.0f * step, 0, 0});
    rig->transform().SetPosition({10.0f * step, 0, 5});  // a second move before anyone looks
    EXPECT_EQ(namesAt({10.0f * step - 2, 0, 5}), justLeft);
    EXPECT_EQ(namesAt({10.0f * step + 2, 0, 5}), justRight);
  }
  // Only the left ball catches up outside a query; both must follow the next move.
  rig->transform().SetPosition({0, 0, 40});
  EXPECT_NEAR(leftBall->worldCenter().z, 40, 1e-5f);
  rig->transform().SetPosition({0, 0, 60});
  EXPECT_EQ(namesAt({-2, 0, 60}), justLeft);
  EXPECT_EQ(namesAt({2, 0, 60}), justRight);
  // A child's own move after its parent's, and a watched object adopted under a moved rig.
  left->transform().SetLocalPosition({-2, 0, 3});
  EXPECT_EQ(namesAt({-2, 0, 63}), justLeft);
  GameObject* ball = Ball("ball", {0, 0, 0})->gameObject();
  rig->transform().SetPosition({0, 0, 80});
  ball->transform().SetParent(&rig->transform(), false);
  rig->transform().SetPosition({0, 0, 90});
  EXPECT_EQ(namesAt({0, 0, 90}), (std::vector<std::string>{"ball"}));
}

TEST_F(PhysicsWorldTest, CopiesOfATemplateTakePartAndTheTemplateDoesNot) {
  GameObject templ("Enemy");
  templ.tag = "Enemy";
  templ.AddComponent<CapsuleCollider>();
  Ball("before", {0, 0, 2});
  GameObject* first = scene.Instantiate(templ, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* second = scene.Instantiate(templ, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  std::vector<Collider*> found = world.OverlapSphere({0, 0, 0}, 3);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->gameObject()->name(), "before");
  EXPECT_EQ(found[1]->gameObject(), first);
  EXPECT_EQ(found[2]->gameObject(), second);
}

TEST_F(PhysicsWorldTest, RemovedColliderEmptiesAStoredHit) {
  SphereCollider* ball = Ball("ball", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  scene.Destroy(ball->gameObject());
  EXPECT_TRUE(hit);  // still readable until the end of the frame
  Frame();
  EXPECT_FALSE(hit);
  EXPECT_EQ(hit.gameObject(), nullptr);
  EXPECT_EQ(world.colliderCount(), 0u);
}

// The grid against a plain scan of every collider, over mixed shapes that turn, scale and
// move between queries, with cell sizes from much smaller to much larger than the shapes.
TEST_F(PhysicsWorldTest, GridAgreesWithAScanOfEveryCollider) {
  std::mt19937 rng(301);
  auto uniform = [&rng](float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng);
  };
  std::vector<Collider*> all;
  for (int i = 0; i < 400; ++i) {
    GameObject* o = scene.CreateObject("c" + std::to_string(i));
    o->layer = i % 4;
    o->transform().SetPosition({uniform(-60, 60), uniform(-2, 2), uniform(-60, 60)});
    o->transform().SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
    o->transform().SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
    switch (i % 3) {
      case 0:
        all.push_back(o->AddComponent<SphereCollider>());
        break;
      case 1:
        all.push_back(o->AddComponent<BoxCollider>());
        break;
      default:
        all.push_back(o->AddComponent<CapsuleCollider>());
        break;
    }
  }
  GameObject* ground = scene.CreateObject("ground");
  ground->AddComponent<BoxCollider>()->size = {150, 0, 150};
  all.push_back(ground->GetComponent<BoxCollider>());

  for (float cellSize : {0.5f, 4.0f, 50.0f}) {
    world.SetCellSize(cellSize);
    for (int round = 0; round < 3; ++round) {
      for (int q = 0; q < 60; ++q) {
        const glm::vec3 c{uniform(-70, 70), uniform(-3, 3), uniform(-70, 70)};
        const float r = uniform(0, 12);
        const LayerMask mask = q % 5 == 0 ? LayerBit(1) | LayerBit(2) : kAllLayers;
        std::vector<Collider*> expected;
        for (Collider* col : all) {
          if ((mask & LayerBit(col->layer())) && col->OverlapsSphere(c, r)) expected.push_back(col);
        }
        ASSERT_EQ(world.OverlapSphere(c, r, mask), expected) << "cell " << cellSize << " q " << q;

        Ray ray{{uniform(-80, 80), uniform(-5, 30), uniform(-80, 80)},
                {uniform(-1, 1), uniform(-1, 0.2f), uniform(-1, 1)}};
        if (q % 7 == 0) ray.direction = {0, -1, 0};  // straight down, like a map camera
        const float maxDistance = q % 4 == 0 ? uniform(1, 60) : PhysicsWorld::kInfinity;
        Collider* nearest = nullptr;
        float best = maxDistance;
        for (Collider* col : all) {
          float t = 0;
          glm::vec3 n;
          if ((kDefaultRaycastLayers & LayerBit(col->layer())) && col->Raycast(ray, best, t, n) &&
              (!nearest || t < best)) {
            nearest = col;
            best = t;
          }
        }
        RaycastHit hit;
        ASSERT_EQ(world.Raycast(ray, hit, maxDistance), nearest != nullptr) << "q " << q;
        if (nearest) {
          EXPECT_EQ(hit.collider.get(), nearest) << "cell " << cellSize << " q " << q;
          EXPECT_NEAR(hit.distance, best, 1e-3f);
        }
      }
      // Move a third of them, some far away, before the next round.
      for (std::size_t i = round; i < all.size() - 1; i += 3) {
        const float spread = i % 2 ? 60.0f : 600.0f;
        all[i]->transform().SetPosition(
            {uniform(-spread, spread), uniform(-2, 2), uniform(-spread, spread)});
      }
    }
  }
}

}  // namespace
}  // namespace gk
