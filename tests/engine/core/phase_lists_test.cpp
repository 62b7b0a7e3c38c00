// The scene's per-phase lists and the cached activeInHierarchy: the order the phases run in,
// what a change during a pass does (enable, disable, spawn, destroy), and the cache after
// SetActive and re-parenting.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

using Lines = std::vector<std::string>;

// Logs its Update; runs an action once, in its first Update.
class Actor : public Component {
  GK_COMPONENT(Actor)
  Actor() = default;
  Actor(Lines* l, std::string i) : log(l), id(std::move(i)) {}
  Lines* log = nullptr;
  std::string id;
  std::function<void()> once;
  void Update() override {
    log->push_back("update " + id);
    if (auto f = std::move(once)) {
      once = nullptr;
      f();
    }
  }
  void OnEnable() override {
    if (log) log->push_back("enable " + id);
  }
  void OnDisable() override {
    if (log) log->push_back("disable " + id);
  }
};

// Every per-frame call, to check the lists hold each class only in its own phases.
class AllPhases : public Component {
  GK_COMPONENT(AllPhases)
  Lines* log = nullptr;
  void FixedUpdate() override { log->push_back("fixed"); }
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
};
class LateOnly : public AllPhases {
  GK_COMPONENT(LateOnly)
};
class Idle : public Component {
  GK_COMPONENT(Idle)
  void Start() override {}
};

void Frame(Scene& s) { testing_core::RunFrame(s, 0.02f); }

TEST(PhaseLists, HoldOnlyTheClassesThatOverrideAPhase) {
  EXPECT_EQ(Idle().Phases(), 0u) << "Start alone is no per-frame call";
  EXPECT_EQ(LateOnly().Phases(), Component::kAllPhases) << "inherited overrides count";
  Lines log;  // outlives the scene, whose end still calls OnDisable
  Context ctx;
  Scene scene(ctx);
  GameObject* o = scene.CreateObject("o");
  o->AddComponent<Idle>();
  o->AddComponent<Actor>(&log, "a");
  o->AddComponent<AllPhases>()->log = &log;
  EXPECT_EQ(scene.fixedUpdateCount(), 1u);
  EXPECT_EQ(scene.updateCount(), 2u);
  EXPECT_EQ(scene.lateUpdateCount(), 1u);
  log.clear();
  Frame(scene);
  EXPECT_EQ(log, (Lines{"fixed", "update a", "update", "late"}));
  o->SetActive(false);
  EXPECT_EQ(scene.updateCount(), 0u);
  o->SetActive(true);
  EXPECT_EQ(scene.updateCount(), 2u);
}

// One pass of Update with a change made by one component's first Update; the others run in
// the order they joined the scene, as a scan of every component would run them.
struct PassCase {
  const char* name;
  int by;  // the actor whose Update makes the change
  std::function<void(Scene&, std::vector<Actor*>&, Lines&)> act;
  Lines firstPass;
  Lines nextFrame;
};

TEST(PhaseLists, ChangesDuringAPassFollowTheJoinOrder) {
  const std::vector<PassCase> cases = {
      {"enable one ahead: it runs in this pass",
       0,
       [](Scene&, std::vector<Actor*>& v, Lines&) { v[2]->SetEnabled(true); },
       {"update a", "enable c", "update b", "update c", "update d"},
       {"update a", "update b", "update c", "update d"}},
      {"enable one behind: it waits for the next pass",
       3,
       [](Scene&, std::vector<Actor*>& v, Lines&) { v[2]->SetEnabled(true); },
       {"update a", "update b", "update d", "enable c"},
       {"update a", "update b", "update c", "update d"}},
      {"disable one behind and one ahead",
       1,
       [](Scene&, std::vector<Actor*>& v, Lines&) {
         v[0]->SetEnabled(false);
         v[3]->SetEnabled(false);
       },
       {"update a", "update b", "disable a", "disable d"},
       {"update b"}},
      {"destroy one ahead: no more calls, its OnDisable at the sweep",
       0,
       [](Scene& s, std::vector<Actor*>& v, Lines&) { s.Destroy(v[1]->gameObject()); },
       {"update a", "update d", "disable b"},
       {"update a", "update d"}},
      {"spawned during the pass: from the next pass on",
       0,
       [](Scene& s, std::vector<Actor*>&, Lines& log) {
         s.CreateObject("e")->AddComponent<Actor>(&log, "e");
       },
       {"update a", "enable e", "update b", "update d"},
       {"update a", "update b", "update d", "update e"}},
      {"moved under a parent deactivated mid-pass",
       0,
       [](Scene&, std::vector<Actor*>& v, Lines&) {
         v[3]->transform().SetParent(&v[1]->transform());
         v[1]->gameObject()->SetActive(false);
       },
       {"update a", "disable b", "disable d"},
       {"update a"}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lines log;  // outlives the scene
    Context ctx;
    Scene scene(ctx);
    std::vector<Actor*> actors;
    for (const char* id : {"a", "b", "c", "d"}) {
      actors.push_back(scene.CreateObject(id)->AddComponent<Actor>(&log, id));
    }
    Frame(scene);  // all four started
    actors[2]->SetEnabled(false);
    log.clear();
    actors[static_cast<std::size_t>(c.by)]->once = [&] { c.act(scene, actors, log); };
    scene.Update();
    scene.Sweep();
    EXPECT_EQ(log, c.firstPass);
    log.clear();
    Frame(scene);
    EXPECT_EQ(log, c.nextFrame);
  }
}

TEST(PhaseLists, ActiveInHierarchyFollowsSetActiveAndReparenting) {
  Lines log;  // outlives the scene, whose end still calls OnDisable
  Context ctx;
  Scene scene(ctx);
  GameObject* shown = scene.CreateObject("shown");
  GameObject* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  GameObject* mid = scene.CreateObject("mid", &shown->transform());
  GameObject* leaf = scene.CreateObject("leaf", &mid->transform());
  leaf->AddComponent<Actor>(&log, "leaf");
  Frame(scene);
  ASSERT_TRUE(leaf->activeInHierarchy());
  log.clear();

  mid->transform().SetParent(&hidden->transform());  // under an inactive parent
  EXPECT_FALSE(mid->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_EQ(scene.updateCount(), 0u);
  hidden->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
  leaf->SetActive(false);
  hidden->SetActive(false);
  hidden->SetActive(true);  // the leaf's own flag still holds it back
  EXPECT_FALSE(leaf->activeInHierarchy());
  leaf->SetActive(true);
  mid->transform().SetParent(nullptr);  // to the top level: active again
  hidden->SetActive(false);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_EQ(log, (Lines{"disable leaf", "enable leaf", "disable leaf", "enable leaf"}));

  // A copy of a tree with an inactive part, placed under an inactive parent and woken later.
  GameObject templ("templ");
  auto inner = std::make_unique<GameObject>("inner");
  inner->SetActive(false);
  inner->AddComponent<Actor>(&log, "inner");
  templ.AdoptChild(std::move(inner));
  templ.AddComponent<Actor>(&log, "outer");
  GameObject* copy = scene.Instantiate(templ, {}, glm::quat(1, 0, 0, 0), &hidden->transform());
  EXPECT_FALSE(copy->activeInHierarchy());
  log.clear();
  hidden->SetActive(true);
  Frame(scene);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(copy->children()[0]->activeInHierarchy());
  EXPECT_EQ(log, (Lines{"enable outer", "update leaf", "update outer"}));
}

}  // namespace
}  // namespace gk
