// The physics world's queries over many colliders: layers and masks, the nearest hit, the
// order of overlap results, who takes part (active, enabled, destroyed), moving colliders,
// and the grid checked against a scan of every collider.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <functional>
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

// Physics steps as the game runs them, each with one kind of change, against a scan of every
// collider that takes part (enabled, on an active object, not yet swept), read from the scene
// itself. Within a step the world sees moves, re-parenting, spawns and removals at once; the
// shapes' own fields from the next step on. The world is asked first, so that the scan's
// look at the shapes cannot bring them up to date for it.
struct StepField {
  StepField() {
    for (int i = 0; i < 60; ++i) {
      GameObject* o = scene.CreateObject("c" + std::to_string(i));
      o->layer = i % 4;
      o->transform().SetPosition({Uniform(-30, 30), Uniform(-1, 1), Uniform(-30, 30)});
      o->transform().SetEulerAngles({0, Uniform(0, 360), 0});
      AddShape(*o, i);
      roots.push_back(o);
    }
    rig = scene.CreateObject("rig");
    rig->transform().SetPosition({5, 0, -5});
    for (int i = 0; i < 6; ++i) {
      GameObject* arm = scene.CreateObject("arm" + std::to_string(i), &rig->transform());
      arm->transform().SetLocalPosition({2.0f + i, 0, 0});
      AddShape(*arm, i);
      arms.push_back(arm);
    }
    GameObject* hand = scene.CreateObject("hand", &arms[2]->transform());
    hand->transform().SetLocalPosition({0, 0, 1.5f});
    AddShape(*hand, 1);
    arms.push_back(hand);
    pair = scene.CreateObject("pair");  // two shapes, so two watchers of one transform
    pair->transform().SetPosition({-10, 0, 10});
    pair->AddComponent<SphereCollider>()->radius = 1.5f;
    pair->AddComponent<BoxCollider>()->size = {4, 1, 1};
  }

  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
  Collider* AddShape(GameObject& o, int kind) {
    switch (kind % 3) {
      case 0:
        return o.AddComponent<SphereCollider>();
      case 1:
        return o.AddComponent<BoxCollider>();
      default:
        return o.AddComponent<CapsuleCollider>();
    }
  }

  void BeginStep() {
    scene.time().BeginFrame(Time::kFixedDeltaTime);
    scene.time().BeginFixedStep();
  }
  void EndStep() {
    scene.time().EndFixedStep();
    scene.Sweep();
  }

  static glm::mat4 WorldMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    const glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1), t.localScale());
    return o.parent() ? WorldMatrix(*o.parent()) * local : local;
  }

  // Every collider that takes part, in creation order.
  std::vector<Collider*> Scan() const {
    std::vector<Collider*> all;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (const auto& c : o.components()) {
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled()) all.push_back(col);
      }
      for (const auto& child : o.children()) visit(*child);
    };
    for (const auto& r : scene.roots()) visit(*r);
    std::sort(all.begin(), all.end(), [](const Collider* a, const Collider* b) {
      return a->creationOrder() < b->creationOrder();
    });
    return all;
  }

  // Ball and ray queries the world answers first; then the same against the scan.
  void ExpectAgreement(const std::string& where) {
    struct Query {
      glm::vec3 center;
      float radius;
      LayerMask mask;
      Ray ray;
      float maxDistance;
    };
    std::vector<Query> queries;
    for (int q = 0; q < 40; ++q) {
      Query query{{Uniform(-40, 40), Uniform(-2, 2), Uniform(-40, 40)},
                  Uniform(0, 8),
                  q % 5 == 0 ? LayerBit(1) | LayerBit(2) : kAllLayers,
                  Ray{{Uniform(-45, 45), Uniform(-3, 20), Uniform(-45, 45)},
                      {Uniform(-1, 1), Uniform(-1, 0.2f), Uniform(-1, 1)}},
                  q % 4 == 0 ? Uniform(1, 40) : PhysicsWorld::kInfinity};
      if (q % 6 == 0) query.ray.direction = {0, -1, 0};
      queries.push_back(query);
    }
    std::vector<std::vector<Collider*>> overlaps;
    std::vector<RaycastHit> hits;
    for (const Query& q : queries) {
      overlaps.push_back(world.OverlapSphere(q.center, q.radius, q.mask));
      RaycastHit hit;
      world.Raycast(q.ray, hit, q.maxDistance);
      hits.push_back(hit);
    }
    const std::vector<Collider*> all = Scan();
    ASSERT_EQ(world.colliderCount(), all.size()) << where;
    // Every shape sits where its object is, by the objects' own chain of parents: no shape
    // missed a move (the scan below would share its stale cache otherwise).
    for (Collider* c : all) {
      const glm::vec3 expected = glm::vec3(WorldMatrix(*c->gameObject()) * glm::vec4(c->center, 1));
      EXPECT_LT(glm::distance(c->bounds().center(), expected), 1e-3f)
          << where << ", " << c->gameObject()->name();
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const Query& q = queries[i];
      std::vector<Collider*> expected;
      for (Collider* c : all) {
        if ((q.mask & LayerBit(c->layer())) && c->OverlapsSphere(q.center, q.radius)) {
          expected.push_back(c);
        }
      }
      EXPECT_EQ(overlaps[i], expected) << where << ", ball " << i;
      Collider* nearest = nullptr;
      float best = q.maxDistance;
      glm::vec3 normal(0);
      for (Collider* c : all) {
        float t = 0;
        glm::vec3 n(0);
        if ((kDefaultRaycastLayers & LayerBit(c->layer())) && c->Raycast(q.ray, best, t, n) &&
            (!nearest || t < best)) {
          nearest = c;
          best = t;
          normal = n;
        }
      }
      EXPECT_EQ(hits[i].collider.get(), nearest) << where << ", ray " << i;
      if (nearest && hits[i].collider.get() == nearest) {
        EXPECT_EQ(hits[i].distance, best) << where << ", ray " << i;
        EXPECT_EQ(hits[i].normal, normal) << where << ", ray " << i;
      }
    }
  }

  Context ctx;
  Scene scene{ctx};
  PhysicsWorld& world = scene.Service<PhysicsWorld>();
  std::mt19937 rng{907};
  std::vector<GameObject*> roots;  // each with one shape
  GameObject* rig = nullptr;       // no shape of its own; arms (and a hand) below it
  std::vector<GameObject*> arms;
  GameObject* pair = nullptr;      // a ball and a box on one object
};

TEST(PhysicsStepTest, QueriesAgreeWithAScanAfterEachKindOfChange) {
  struct Change {
    const char* name;
    bool seenAtOnce;  // or from the next step
    std::function<void(StepField&, int step)> apply;
  };
  const std::vector<Change> changes = {
      {"walkers take small steps, most within their cells", true,
       [](StepField& t, int) {
         for (GameObject* o : t.roots) {
           Transform& tr = o->transform();
           tr.SetPosition(tr.position() + glm::vec3(t.Uniform(-0.3f, 0.3f), 0, t.Uniform(-0.3f, 0.3f)));
           tr.SetRotation(tr.rotation() * glm::angleAxis(0.2f, glm::vec3(0, 1, 0)));
         }
       }},
      {"some jump far, one out of every cell's reach and back", true,
       [](StepField& t, int step) {
         for (std::size_t i = step % 3; i < t.roots.size(); i += 3) {
           t.roots[i]->transform().SetPosition({t.Uniform(-35, 35), 0, t.Uniform(-35, 35)});
         }
         t.roots[1]->transform().SetPosition(step % 2 ? glm::vec3(1e9f, 0, 0) : glm::vec3(3, 0, 3));
       }},
      {"a rig moves, turns and grows; a hand moves on its own", true,
       [](StepField& t, int step) {
         t.rig->transform().SetPosition({-5.0f * step, 0, 4.0f * step});
         t.rig->transform().Rotate({0, 1, 0}, 50.0f);
         t.rig->transform().SetLocalScale(glm::vec3(1.0f + 0.5f * step));
         t.arms.back()->transform().SetLocalPosition({0, 0, 1.5f + step});
       }},
      {"shapes change parents, keeping their place or not", true,
       [](StepField& t, int step) {
         t.roots[4]->transform().SetParent(&t.rig->transform(), step % 2 == 1);
         t.arms[3]->transform().SetParent(step % 2 ? nullptr : &t.roots[5]->transform(), true);
         t.arms[0]->transform().SetParent(&t.pair->transform(), false);
         t.rig->transform().SetPosition({3.0f * step, 0, 0});
         t.pair->transform().SetPosition({0, 0, -6.0f * step});
       }},
      {"shape fields are edited", false,
       [](StepField& t, int step) {
         for (std::size_t i = 0; i < t.roots.size(); i += 4) {
           Collider* c = t.roots[i]->GetComponent<Collider>();
           c->center = {0, 0, 0.5f * step};
           if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = 0.5f + step;
           if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size = {6.0f * step, 1, 0.5f};
           if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
             k->height = 3.0f * step;
             k->direction = step % 3;
           }
         }
       }},
      {"shapes are spawned, some set up right after they are added, some copied", true,
       [](StepField& t, int step) {
         for (int i = 0; i < 5; ++i) {
           GameObject* o = t.scene.CreateObject("new");
           o->transform().SetPosition({t.Uniform(-20, 20), 0, t.Uniform(-20, 20)});
           Collider* c = t.AddShape(*o, i + step);
           if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = 3;
         }
         t.scene.Instantiate(*t.rig, {t.Uniform(-20, 20), 0, t.Uniform(-20, 20)},
                             glm::angleAxis(1.0f * step, glm::vec3(0, 1, 0)));
       }},
      {"shapes leave: destroyed, switched off, under a parent put away, one of a pair", true,
       [](StepField& t, int step) {
         t.scene.Destroy(t.roots[static_cast<std::size_t>(10 + step)]);
         t.roots[static_cast<std::size_t>(20 + step)]->GetComponent<Collider>()->SetEnabled(false);
         t.rig->SetActive(step % 2 == 0);
         if (step == 1) t.scene.Destroy(t.pair->GetComponent<SphereCollider>());
         t.pair->transform().SetPosition({-10.0f + 3 * step, 0, 10});
         t.roots[static_cast<std::size_t>(30 + step)]->transform().SetPosition({0, 0, 0});
         t.scene.Destroy(t.roots[static_cast<std::size_t>(30 + step)]);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    StepField t;
    t.BeginStep();
    t.ExpectAgreement("before");
    for (int step = 1; step <= 3; ++step) {
      change.apply(t, step);
      if (change.seenAtOnce) t.ExpectAgreement("in step " + std::to_string(step));
      t.EndStep();
      t.BeginStep();
      t.ExpectAgreement("after step " + std::to_string(step));
    }
    t.EndStep();
  }
}

}  // namespace
}  // namespace gk
