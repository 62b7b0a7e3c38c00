// The end-of-frame sweep among many parts, and delayed calls that run, cancel and renew while
// the scan of due calls goes on: whatever is removed, every other part keeps its place in each
// phase, its routine and its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "tests/engine/core/frame_helpers.h"

namespace gk {
namespace {

using Lines = std::vector<std::string>;

// Logs each phase, a routine's pass and a repeating delayed call, each line tagged by phase.
class Part : public Component {
  GK_COMPONENT(Part)
  Part() = default;
  Part(Lines* l, std::string i) : log(l), id(std::move(i)) {}
  Lines* log = nullptr;
  std::string id;
  std::function<void(Part&)> onRing;  // run by the delayed call, after its line

  void Awake() override {
    RegisterOperation("Ring", [this] {
      log->push_back("R" + id);
      if (onRing) onRing(*this);
    });
  }
  void Start() override {
    Invoke("Ring", 0);
    StartRoutine(Loop());
  }
  void FixedUpdate() override { log->push_back("F" + id); }
  void Update() override { log->push_back("U" + id); }
  void LateUpdate() override { log->push_back("L" + id); }
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      log->push_back("C" + id);
    }
  }
};

// The lines of one kind ('F', 'U', 'C', 'R', 'L'), without the kind.
Lines Of(const Lines& log, char kind) {
  Lines out;
  for (const std::string& line : log) {
    if (line[0] == kind) out.push_back(line.substr(1));
  }
  return out;
}

struct SweepCase {
  const char* what;
  // Destroys some of the parts (by index; parts 3 and 4 are children of part 2) in the middle
  // of a frame.
  std::function<void(Scene&, std::vector<Part*>&)> destroy;
  Lines left;  // the ids that still run afterwards, in order
};

TEST(Sweep, AmongManyPartsTheOthersKeepTheirPhasesRoutinesAndCalls) {
  const std::vector<SweepCase> cases = {
      {"the first", [](Scene& s, std::vector<Part*>& p) { s.Destroy(p[0]->gameObject()); },
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"the last", [](Scene& s, std::vector<Part*>& p) { s.Destroy(p[9]->gameObject()); },
       {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
      {"a parent takes its children",
       [](Scene& s, std::vector<Part*>& p) { s.Destroy(p[2]->gameObject()); },
       {"0", "1", "5", "6", "7", "8", "9"}},
      {"a child alone and a root",
       [](Scene& s, std::vector<Part*>& p) {
         s.Destroy(p[4]->gameObject());
         s.Destroy(p[5]->gameObject());
       },
       {"0", "1", "2", "3", "6", "7", "8", "9"}},
      {"scattered, in reverse order, one twice",
       [](Scene& s, std::vector<Part*>& p) {
         for (int i : {8, 6, 1, 6}) s.Destroy(p[static_cast<std::size_t>(i)]->gameObject());
       },
       {"0", "2", "3", "4", "5", "7", "9"}},
      {"a loose part: its object stays",
       [](Scene& s, std::vector<Part*>& p) { s.Destroy(p[7]); },
       {"0", "1", "2", "3", "4", "5", "6", "8", "9"}},
      {"a disabled part, in no phase list",
       [](Scene& s, std::vector<Part*>& p) {
         p[5]->SetEnabled(false);
         s.Destroy(p[5]);
       },
       {"0", "1", "2", "3", "4", "6", "7", "8", "9"}},
      {"a part spawned this frame and destroyed before it started",
       [](Scene& s, std::vector<Part*>& p) {
         GameObject* late = s.CreateObject("late");
         late->AddComponent<Part>(p[0]->log, "x");
         s.Destroy(late);
         s.Destroy(p[3]);
       },
       {"0", "1", "2", "4", "5", "6", "7", "8", "9"}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Lines log;  // outlives the scene
    Context ctx;
    Scene scene(ctx);
    std::vector<Part*> parts;
    for (int i = 0; i < 10; ++i) {
      Transform* parent = i == 3 || i == 4 ? &parts[2]->transform() : nullptr;
      parts.push_back(scene.CreateObject("p", parent)->AddComponent<Part>(&log, std::to_string(i)));
    }
    // Renewed every frame, so that each one has a call waiting when the sweep comes.
    for (Part* p : parts) p->onRing = [](Part& self) { self.Invoke("Ring", 0); };
    for (int i = 0; i < 3; ++i) testing_core::RunFrame(scene, 0.02f);
    const std::size_t routines = scene.routineCount();
    const std::size_t updates = scene.updateCount();

    scene.Update();
    c.destroy(scene, parts);
    scene.LateUpdate();
    scene.Sweep();
    log.clear();
    testing_core::RunFrame(scene, 0.02f);

    const std::size_t gone = parts.size() - c.left.size();
    EXPECT_EQ(scene.updateCount(), updates - gone);
    EXPECT_EQ(scene.routineCount(), routines - gone);
    for (char kind : {'F', 'U', 'C', 'R', 'L'}) EXPECT_EQ(Of(log, kind), c.left) << kind;
  }
}

TEST(Sweep, DelayedCallsThatRunCancelAndRenewDuringTheScanKeepTheirOrder) {
  Lines log;
  Context ctx;
  Scene scene(ctx);
  std::vector<Part*> parts;
  for (int i = 0; i < 6; ++i) {
    parts.push_back(scene.CreateObject("p")->AddComponent<Part>(&log, std::to_string(i)));
  }
  testing_core::RunFrame(scene, 0.02f);  // started: each one's first call has run
  log.clear();
  // Due together, in the order asked: 5, 4, 3, 2, 1, 0. Part 4's call cancels one that ran
  // before it (5, nothing left to cancel) and one still waiting (1); part 3's destroys part 2,
  // whose call is then passed over; part 0's asks for another, which waits for the next frame.
  for (int i = 5; i >= 0; --i) parts[static_cast<std::size_t>(i)]->Invoke("Ring", 0);
  parts[4]->onRing = [&](Part&) {
    parts[5]->CancelInvoke("Ring");
    parts[1]->CancelInvoke("Ring");
  };
  parts[3]->onRing = [&](Part&) { scene.Destroy(parts[2]->gameObject()); };
  parts[0]->onRing = [](Part& self) {
    self.onRing = nullptr;
    self.Invoke("Ring", 0);
  };
  testing_core::RunFrame(scene, 0.02f);
  EXPECT_EQ(Of(log, 'R'), (Lines{"5", "4", "3", "0"}));
  log.clear();
  testing_core::RunFrame(scene, 0.02f);
  EXPECT_EQ(Of(log, 'R'), (Lines{"0"}));
  log.clear();
  testing_core::RunFrame(scene, 0.02f);
  EXPECT_EQ(Of(log, 'R'), Lines{});

  // Cancelled outside the scan, a call leaves the list at once: a later one still runs.
  parts[1]->Invoke("Ring", 0.03f);
  parts[3]->onRing = nullptr;
  parts[3]->Invoke("Ring", 0.03f);
  parts[1]->CancelInvoke("");
  for (int i = 0; i < 3; ++i) testing_core::RunFrame(scene, 0.02f);
  EXPECT_EQ(Of(log, 'R'), (Lines{"3"}));
}

// Kinds for the type queries: a subclass, and a second base reached only by a cross-cast.
class Marked {
 public:
  virtual ~Marked() = default;
  int mark = 0;
};
class Plain : public Component {
  GK_COMPONENT(Plain)
};
class Special : public Plain, public Marked {
  GK_COMPONENT(Special)
};

// The names of what a query found, in order.
template <class T>
Lines Names(const std::vector<T*>& found) {
  Lines out;
  for (T* t : found) out.push_back(dynamic_cast<Component*>(t)->gameObject()->name());
  return out;
}

TEST(Sweep, TypeQueriesFollowSpawnsMarksAndRemovalsInCreationOrder) {
  Context ctx;
  Scene scene(ctx);
  std::vector<Component*> made;
  auto add = [&](const char* name, bool special) {
    GameObject* o = scene.CreateObject(name);
    made.push_back(special ? static_cast<Component*>(o->AddComponent<Special>())
                           : static_cast<Component*>(o->AddComponent<Plain>()));
  };
  add("a", false);
  add("b", true);
  add("c", false);
  EXPECT_EQ(Names(scene.FindObjectsOfType<Plain>()), (Lines{"a", "b", "c"}));
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marked>()), (Lines{"b"}));
  // Later ones join the end; a marked one is left out at once, before the sweep.
  add("d", true);
  add("e", false);
  scene.Destroy(made[1]->gameObject());
  EXPECT_EQ(Names(scene.FindObjectsOfType<Plain>()), (Lines{"a", "c", "d", "e"}));
  EXPECT_EQ(Names(scene.FindObjectsOfType<Special>()), (Lines{"d"}));
  scene.Sweep();
  scene.Destroy(made[0]);
  scene.Destroy(made[4]->gameObject());
  scene.Sweep();
  add("f", true);
  EXPECT_EQ(Names(scene.FindObjectsOfType<Plain>()), (Lines{"c", "d", "f"}));
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marked>()), (Lines{"d", "f"}));
  ASSERT_NE(scene.FindObjectOfType<Marked>(), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Marked>(), dynamic_cast<Marked*>(made[3]));
  scene.Destroy(made[3]->gameObject());
  EXPECT_EQ(scene.FindObjectOfType<Marked>(), dynamic_cast<Marked*>(made[5]));
}

TEST(Sweep, TypeQueriesAndTheComponentListHoldOverManySweepsOfFewAndOfMany) {
  // Removals of a few among many (the list keeps holes) and of most (it closes up), with
  // spawns in between and a type first asked for late, which scans the whole list.
  Context ctx;
  Scene scene(ctx);
  struct Made {
    std::string name;
    bool special;
    Component* component;
  };
  std::vector<Made> model;  // the live ones, in creation order
  int next = 0;
  auto add = [&](bool special) {
    const std::string name = "o" + std::to_string(next++);
    GameObject* o = scene.CreateObject(name);
    Component* c = special ? static_cast<Component*>(o->AddComponent<Special>())
                           : static_cast<Component*>(o->AddComponent<Plain>());
    model.push_back({name, special, c});
  };
  auto expected = [&](bool specialOnly) {
    Lines out;
    for (const Made& m : model) {
      if (!specialOnly || m.special) out.push_back(m.name);
    }
    return out;
  };
  for (int i = 0; i < 200; ++i) add(i % 3 == 0);
  EXPECT_EQ(Names(scene.FindObjectsOfType<Plain>()), expected(false));
  unsigned seed = 7;
  auto roll = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  // Per round: how many to remove (a few, or most of what is left) and how many to add.
  const std::pair<int, int> rounds[] = {{3, 2}, {1, 0}, {5, 10}, {120, 4}, {2, 1}, {60, 30}, {4, 0}};
  int round = 0;
  for (const auto& [removals, spawns] : rounds) {
    SCOPED_TRACE("round " + std::to_string(round++));
    for (int k = 0; k < removals && !model.empty(); ++k) {
      const std::size_t at = roll(static_cast<unsigned>(model.size()));
      scene.Destroy(model[at].component->gameObject());
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    scene.Sweep();
    for (int k = 0; k < spawns; ++k) add(roll(2) == 0);
    EXPECT_EQ(Names(scene.FindObjectsOfType<Plain>()), expected(false));
    EXPECT_EQ(scene.components().size(), model.size());
    if (round == 5) {
      EXPECT_EQ(Names(scene.FindObjectsOfType<Special>()), expected(true));
    }
  }
  EXPECT_EQ(Names(scene.FindObjectsOfType<Marked>()), expected(true));
  Lines listed;
  for (Component* c : scene.components()) listed.push_back(c->gameObject()->name());
  EXPECT_EQ(listed, expected(false));
}

// Logs its own deletion; destroys another object when it is destroyed itself, if told to.
class Tracer : public Component {
  GK_COMPONENT(Tracer)
  Lines* log = nullptr;
  GameObject* alsoDestroy = nullptr;
  ~Tracer() override {
    if (log) log->push_back(gameObject()->name());
  }
  void OnDestroy() override {
    if (alsoDestroy) scene().Destroy(alsoDestroy);
  }
};

TEST(Sweep, RootsLeaveInOneGoAndTheRestKeepTheirOrder) {
  struct RootCase {
    const char* what;
    std::vector<int> destroyed;  // in the order Destroy is called
    bool rootAgain = false;      // "1" is put under "0" and back first: it becomes the last root
    int chain = -1;              // this one's end destroys "9" in the same sweep
    Lines left;                  // the roots afterwards, in order
    Lines deleted;               // the objects deleted, in order
  };
  const std::vector<RootCase> cases = {
      {"scattered, in reverse", {8, 5, 2}, false, -1,
       {"0", "1", "3", "4", "6", "7", "9"}, {"8", "5", "2"}},
      {"the first and the last", {0, 9}, false, -1,
       {"1", "2", "3", "4", "5", "6", "7", "8"}, {"0", "9"}},
      {"every one", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, -1,
       {}, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"a root made again sits last and goes", {1, 4}, true, -1,
       {"0", "2", "3", "5", "6", "7", "8", "9"}, {"1", "4"}},
      {"one destroyed by another's end, in a second pass", {3}, false, 3,
       {"0", "1", "2", "4", "5", "6", "7", "8"}, {"3", "9"}},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.what);
    Lines deleted;  // outlives the scene
    Context ctx;
    Scene scene(ctx);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i) {
      objects.push_back(scene.CreateObject(std::to_string(i)));
      objects.back()->AddComponent<Tracer>()->log = &deleted;
    }
    if (c.rootAgain) {
      objects[1]->transform().SetParent(&objects[0]->transform());
      objects[1]->transform().SetParent(nullptr);
    }
    if (c.chain >= 0) {
      objects[static_cast<std::size_t>(c.chain)]->GetComponent<Tracer>()->alsoDestroy = objects[9];
    }
    testing_core::RunFrame(scene);
    for (int i : c.destroyed) scene.Destroy(objects[static_cast<std::size_t>(i)]);
    scene.Sweep();

    Lines roots;
    for (const auto& r : scene.roots()) roots.push_back(r->name());
    Lines expectedRoots = c.left;
    if (c.rootAgain && std::find(c.destroyed.begin(), c.destroyed.end(), 1) == c.destroyed.end()) {
      expectedRoots.push_back("1");
    }
    EXPECT_EQ(roots, expectedRoots);
    EXPECT_EQ(deleted, c.deleted);
    testing_core::RunFrame(scene);  // nothing dangles
  }
}

}  // namespace
}  // namespace gk
