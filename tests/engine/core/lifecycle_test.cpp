// Lifecycle order, deferred destruction and Ref emptying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

struct Log {
  std::vector<std::string> lines;
};

class Probe : public Component {
  GK_COMPONENT(Probe)
  Probe() = default;
  Probe(Log* l, std::string i) : log(l), id(std::move(i)) {}
  Log* log = nullptr;
  std::string id;
  void Awake() override { log->lines.push_back("awake " + id); }
  void Start() override { log->lines.push_back("start " + id); }
  void Update() override { log->lines.push_back("update " + id); }
  void OnDestroy() override { log->lines.push_back("destroy " + id); }
};

void Frame(Scene& s, float dt = 1.0f / 60) { testing_core::RunFrame(s, dt); }

TEST(Lifecycle, EveryAwakeOfALoadedSceneRunsBeforeAnyStart) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  // Built as a loader does: everything attached first, then woken together.
  for (const char* id : {"a", "b", "c"}) {
    auto object = std::make_unique<GameObject>(id);
    auto probe = std::make_unique<Probe>();
    probe->log = &log;
    probe->id = id;
    object->AttachUnawoken(std::move(probe));
    scene.AdoptRoot(std::move(object));
  }
  scene.AwakeAll();
  Frame(scene);
  const std::vector<std::string> expected{"awake a", "awake b",  "awake c",  "start a", "start b",
                                          "start c", "update a", "update b", "update c"};
  EXPECT_EQ(log.lines, expected);
}

TEST(Lifecycle, DestroyedObjectStaysReadableAndReferencedUntilTheFrameEnds) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  GameObject* parent = scene.CreateObject("parent");
  GameObject* child = scene.CreateObject("child", &parent->transform());
  Probe* probe = child->AddComponent<Probe>(&log, "child");
  Ref<GameObject> parentRef = parent;
  Ref<Probe> probeRef = probe;
  Frame(scene);

  scene.Destroy(parent);
  EXPECT_TRUE(parentRef);
  EXPECT_TRUE(probeRef);
  EXPECT_EQ(probeRef->id, "child");
  scene.Update();  // the marked object gets no more per-frame calls
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "update child"), 1);
  scene.Sweep();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef);  // children go with the parent
  EXPECT_EQ(log.lines.back(), "destroy child");
  EXPECT_TRUE(scene.roots().empty());
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

// Spawns a copy of a template from its Awake, as a level's start-up does.
class Spawner : public Component {
  GK_COMPONENT(Spawner)
  Log* log = nullptr;
  const GameObject* spawn = nullptr;
  void Awake() override {
    log->lines.push_back("awake spawner");
    if (spawn) scene().Instantiate(*spawn, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  }
  void Start() override { log->lines.push_back("start spawner"); }
};

TEST(Lifecycle, ObjectsMadeDuringAwakeAlsoWakeBeforeAnyStart) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  auto spawned = std::make_unique<GameObject>("spawned");
  auto* probe = spawned->AddComponent<Probe>(&log, "copy");
  (void)probe;
  for (const char* id : {"a", "b"}) {
    auto object = std::make_unique<GameObject>(id);
    auto spawner = std::make_unique<Spawner>();
    spawner->log = &log;
    spawner->spawn = std::string(id) == "a" ? spawned.get() : nullptr;
    object->AttachUnawoken(std::move(spawner));
    scene.AdoptRoot(std::move(object));
  }
  scene.AwakeAll();
  Frame(scene);
  // Every Awake (the copy's too) before the first Start, and each Start once.
  ASSERT_EQ(log.lines.size(), 7u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(log.lines[i].rfind("awake", 0), 0u) << log.lines[i];
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(log.lines[i].rfind("start", 0), 0u) << log.lines[i];
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "start copy"), 1);
  EXPECT_EQ(log.lines[6], "update copy");
}

TEST(Lifecycle, ADestroyedComponentEmptiesItsRefsAtTheSweepAndItsObjectStays) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  GameObject* object = scene.CreateObject("o");
  Probe* first = object->AddComponent<Probe>(&log, "first");
  Probe* second = object->AddComponent<Probe>(&log, "second");
  Ref<Probe> firstRef = first;
  Frame(scene);
  scene.Destroy(first);
  EXPECT_TRUE(firstRef);
  EXPECT_EQ(object->GetComponent<Probe>(), second);  // a marked component is no longer found
  scene.Sweep();
  EXPECT_FALSE(firstRef);
  EXPECT_EQ(object->components().size(), 1u);
  EXPECT_EQ(scene.components().size(), 1u);
  Ref<GameObject> objectRef = object;
  EXPECT_TRUE(objectRef);
  EXPECT_EQ(log.lines.back(), "destroy first");
}

// Leaves something behind when it goes, as a dying enemy leaves its death effect.
class Leaver : public Component {
  GK_COMPONENT(Leaver)
  const GameObject* leaves = nullptr;
  int* destroys = nullptr;
  void OnDestroy() override {
    ++*destroys;
    if (leaves) scene().Instantiate(*leaves, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  }
};

TEST(Lifecycle, ObjectsSpawnedWhileTheSceneEndsDoNotWakeOrSpawnInTurn) {
  int destroys = 0;
  auto effect = std::make_unique<GameObject>("effect");
  auto* inner = effect->AddComponent<Leaver>();
  inner->destroys = &destroys;
  inner->leaves = effect.get();  // would spawn itself forever if it ever woke and died
  {
    Context ctx;
    Scene scene(ctx);
    for (int i = 0; i < 40; ++i) {  // enough spawns to move roots_ to a new buffer
      auto* leaver = scene.CreateObject("enemy")->AddComponent<Leaver>();
      leaver->destroys = &destroys;
      leaver->leaves = effect.get();
    }
    Frame(scene);
    // Destroyed in play, a spawner's leftovers wake as usual.
    scene.Destroy(scene.roots()[0].get());
    Frame(scene);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(scene.roots().size(), 40u);
  }
  EXPECT_EQ(destroys,
            1 + 40);  // the 39 enemies left and the first effect; spawns at the end stay asleep
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

// Hangs a hit effect on its target when the target is hit, as a projectile does, even when
// the target has just been destroyed in the same frame.
TEST(Lifecycle, PartsAddedToAMarkedObjectGoWithItAndLeaveNothingDangling) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  auto effect = std::make_unique<GameObject>("effect");
  effect->AddComponent<Probe>(&log, "effect");
  GameObject* target = scene.CreateObject("target");
  Frame(scene);

  scene.Destroy(target);
  GameObject* made = scene.Instantiate(*effect, {0, 0, 0}, glm::quat(1, 0, 0, 0), &target->transform());
  GameObject* child = scene.CreateObject("child", &target->transform());
  child->AddComponent<Probe>(&log, "child");
  target->AddComponent<Probe>(&log, "late");
  Ref<GameObject> madeRef = made;
  EXPECT_TRUE(made->destroyed());
  EXPECT_TRUE(child->destroyed());
  EXPECT_EQ(scene.Find("effect"), nullptr);
  scene.Sweep();
  EXPECT_FALSE(madeRef);
  EXPECT_TRUE(scene.components().empty());  // no pointer left to the freed parts
  Frame(scene);                             // and the next frame touches none of them
  for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("update", 0), std::string::npos) << line;
}

TEST(Lifecycle, AnObjectMarkedWithItsParentAndMovedOutIsStillRemoved) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  GameObject* parent = scene.CreateObject("parent");
  GameObject* trail = scene.CreateObject("trail", &parent->transform());
  trail->AddComponent<Probe>(&log, "trail");
  Ref<GameObject> trailRef = trail;
  Frame(scene);

  scene.Destroy(parent);
  trail->transform().SetParent(nullptr, true);  // detached from the dying parent
  scene.Sweep();
  EXPECT_FALSE(trailRef);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_EQ(log.lines.back(), "destroy trail");
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

// Hangs a part on another dying object from its own OnDestroy, after that object's turn.
class LateHanger : public Component {
  GK_COMPONENT(LateHanger)
  Log* log = nullptr;
  GameObject* onto = nullptr;
  void OnDestroy() override {
    GameObject* late = scene().CreateObject("late", &onto->transform());
    late->AddComponent<Probe>(log, "late");
  }
};

TEST(Lifecycle, APartHungOnAnAlreadyHandledDyingObjectGoesWithItInTheSameSweep) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  GameObject* first = scene.CreateObject("first");
  GameObject* second = scene.CreateObject("second");
  auto* hanger = second->AddComponent<LateHanger>();
  hanger->log = &log;
  hanger->onto = first;
  Frame(scene);

  scene.Destroy(first);
  scene.Destroy(second);  // its OnDestroy runs after the first's removal was handled
  scene.Sweep();
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_TRUE(scene.components().empty());
  Frame(scene);
  EXPECT_TRUE(log.lines.empty());  // the late part never woke, so it has nothing to end
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

TEST(Lifecycle, DestroyTouchesOnlyTheScenesOwnParts) {
  Log log;  // outlives the scene, whose end runs OnDestroy
  Context ctx;
  Scene scene(ctx);
  Scene other(ctx);
  auto templateRoot = std::make_unique<GameObject>("template");
  Probe* kept = templateRoot->AddComponent<Probe>(&log, "template");
  Probe* elsewhere = other.CreateObject("elsewhere")->AddComponent<Probe>(&log, "elsewhere");
  scene.Destroy(kept);
  scene.Destroy(elsewhere);
  scene.Destroy(templateRoot.get());
  scene.Sweep();
  EXPECT_EQ(templateRoot->GetComponent<Probe>(), kept);
  EXPECT_FALSE(kept->destroyed());
  EXPECT_EQ(other.components().size(), 1u);
  EXPECT_FALSE(elsewhere->destroyed());
}

}  // namespace
}  // namespace gk
