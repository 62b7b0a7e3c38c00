// Scene: lifecycle, the frame's phases, routines, delayed calls and the end-of-frame sweep.
#include "engine/core/scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace gk {

Scene::Scene(Context& context, std::string name, int buildIndex)
    : context_(&context), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { DestroyEverything(); }

void Scene::DestroyEverything() {
  // OnDestroy may still spawn objects (a death effect): they join roots_, which is why the
  // walk goes by index, and they are not woken, so they need no callbacks and cannot spawn
  // in turn.
  tearingDown_ = true;
  routines_.clear();
  delayedCalls_.clear();
  emptyCalls_ = 0;
  for (std::size_t i = 0; i < roots_.size(); ++i) RunDestroyCallbacks(*roots_[i]);
  pendingStart_.clear();
  components_.clear();
  componentHoles_ = 0;
  fixedUpdates_.items.clear();
  updates_.items.clear();
  lateUpdates_.items.clear();
  typeLists_.clear();
  roots_.clear();
  // A service's destructor that looks for another finds none rather than one already gone.
  serviceSlots_.clear();
  services_.clear();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  auto object = std::make_unique<GameObject>(name);
  GameObject* raw = object.get();
  if (parent) {
    parent->gameObject().AdoptChild(std::move(object));
  } else {
    AdoptRoot(std::move(object));
  }
  return raw;
}

GameObject* Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
  GameObject* raw = root.get();
  root->parent_ = nullptr;
  root->rootOrder_ = nextRootOrder_++;
  root->UpdateActiveInHierarchy();
  roots_.push_back(std::move(root));
  if (raw->scene_ != this) raw->SetSceneRecursive(this);
  return raw;
}

std::size_t Scene::RootIndex(const GameObject* root) const {
  // Roots join at the end with a growing rootOrder_ and keep their order: a binary search
  // finds one among thousands.
  auto it = std::lower_bound(
      roots_.begin(), roots_.end(), root->rootOrder_,
      [](const std::unique_ptr<GameObject>& r, std::uint64_t order) { return r->rootOrder_ < order; });
  if (it == roots_.end() || it->get() != root) {
    it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
  }
  assert(it != roots_.end() && "not a root of this scene");
  return static_cast<std::size_t>(it - roots_.begin());
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* root) {
  const auto it = roots_.begin() + static_cast<std::ptrdiff_t>(RootIndex(root));
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

GameObject* Scene::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
  std::unique_ptr<GameObject> copy = original.CloneTree();
  GameObject* raw = copy.get();
  if (parent) {
    parent->gameObject().AdoptChild(std::move(copy));
  } else {
    AdoptRoot(std::move(copy));
  }
  raw->transform().SetPosition(position);
  raw->transform().SetRotation(rotation);
  if (raw->activeInHierarchy()) WakeTree(*raw);
  return raw;
}

GameObject* Scene::Instantiate(const Prefab& prefab, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
  // An empty reference comes from content (a field a file left null), so it is reported,
  // not asserted: the caller gets nullptr and the run goes on.
  if (!prefab.root) {
    std::fprintf(stderr,
                 "gridkeep: Instantiate of an empty template reference \"%s\" in scene \"%s\"\n",
                 prefab.name.c_str(), name_.c_str());
    return nullptr;
  }
  return Instantiate(*prefab.root, position, rotation, parent);
}

std::vector<Scene::Joined>::const_iterator Scene::FirstJoinedFrom(std::uint64_t order) const {
  return std::lower_bound(components_.begin(), components_.end(), order,
                          [](const Joined& j, std::uint64_t o) { return j.order < o; });
}

std::vector<Component*> Scene::components() const {
  std::vector<Component*> live;
  live.reserve(components_.size() - componentHoles_);
  for (const Joined& j : components_) {
    if (j.component) live.push_back(j.component);
  }
  return live;
}

void Scene::Register(Component& c) {
  c.sceneOrder_ = nextOrder_++;
  components_.push_back({c.sceneOrder_, &c});
  c.phases_ = c.Phases();
  c.listed_ = false;
  Relist(c);
}

void Scene::Relist(Component& c) {
  const bool want = !c.destroyed_ && c.enabled_ && c.gameObject_->activeInHierarchy();
  if (want == c.listed_) return;
  c.listed_ = want;
  const auto earlier = [](const Component* a, std::uint64_t order) {
    return a->sceneOrder_ < order;
  };
  for (PhaseList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    const unsigned bit = list == &fixedUpdates_ ? Component::kFixedUpdatePhase
                         : list == &updates_    ? Component::kUpdatePhase
                                                : Component::kLatePhase;
    if ((c.phases_ & bit) == 0) continue;
    auto& items = list->items;
    auto it = std::lower_bound(items.begin(), items.end(), c.sceneOrder_, earlier);
    const std::size_t at = static_cast<std::size_t>(it - items.begin());
    if (want) {
      items.insert(it, &c);
      if (list->running && at < list->next) ++list->next;  // the pass keeps its place
    } else if (it != items.end() && *it == &c) {
      items.erase(it);
      if (list->running && at < list->next) --list->next;
    }
  }
}

void Scene::RunPhase(PhaseList& list, void (Component::*call)()) {
  constexpr std::size_t kFetchAhead = 8;  // components
  // Components that join during the pass wait for the next one, as do those enabled at a
  // place the pass has left behind; one enabled ahead of it runs in this pass.
  const std::uint64_t limit = nextOrder_;
  const std::size_t outerNext = list.next;
  const bool outerRunning = list.running;
  list.running = true;
  for (list.next = 0; list.next < list.items.size();) {
    // Thousands of components lie far apart in memory and each call reads its component
    // and, mostly, its object's placement: ask for them a few calls ahead, so that the
    // waits overlap (a hint only; nothing is read early).
    if (list.next + kFetchAhead < list.items.size()) {
      const char* ahead = reinterpret_cast<const char*>(list.items[list.next + kFetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    if (list.next + kFetchAhead / 2 < list.items.size()) {
      if (const auto* owner = reinterpret_cast<const char*>(
              list.items[list.next + kFetchAhead / 2]->gameObject_)) {
        __builtin_prefetch(owner + 64);
        __builtin_prefetch(owner + 128);
      }
    }
    Component* c = list.items[list.next++];
    if (c->sceneOrder_ >= limit) break;  // sorted: the rest joined during the pass
    // A listed component is enabled on an active object: Relist takes it out at once when
    // either changes, so only a destruction during the frame is left to test (and the
    // component's object, often far away in memory, is not read).
    assert((c->destroyed_ || c->isActiveAndEnabled()) && "phase list out of step");
    if (c->started_ && !c->destroyed_) (c->*call)();
  }
  list.next = outerNext;
  list.running = outerRunning;
}

void Scene::Wake(Component& c) {
  if (c.awoken_ || c.destroyed_ || tearingDown_) return;
  c.awoken_ = true;
  c.Awake();
  if (c.destroyed_) return;
  if (c.enabled_ && c.gameObject_->activeInHierarchy()) c.OnEnable();
  pendingStart_.push_back(&c);
}

void Scene::WakeTree(GameObject& object) {
  if (!object.activeInHierarchy() || object.destroyed_) return;
  // By index: an Awake may add components or children.
  for (std::size_t i = 0; i < object.components_.size(); ++i) Wake(*object.components_[i]);
  for (std::size_t i = 0; i < object.children_.size(); ++i) WakeTree(*object.children_[i]);
}

void Scene::AwakeAll() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].component;
    if (c && !c->awoken_ && c->gameObject_->activeInHierarchy()) Wake(*c);
  }
}

void Scene::ActiveChanged(GameObject& object, bool nowActive) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    Relist(c);
    if (c.destroyed_) continue;
    if (nowActive) {
      if (!c.awoken_) {
        Wake(c);
      } else if (c.enabled_) {
        c.OnEnable();
      }
    } else if (c.awoken_ && c.enabled_) {
      c.OnDisable();
    }
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) {
    GameObject& child = *object.children_[i];
    if (child.activeSelf_) ActiveChanged(child, nowActive);
  }
}

GameObject* Scene::Find(const std::string& name) const {
  if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
    const bool fromRoot = slash == 0;
    const std::string rest = fromRoot ? name.substr(1) : name;
    const std::size_t next = rest.find('/');
    const std::string first = rest.substr(0, next);
    const std::string below = next == std::string::npos ? "" : rest.substr(next + 1);
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->name() == first && !o->destroyed_) {
        if (below.empty()) return o;
        if (Transform* t = o->transform().Find(below)) return &t->gameObject();
      }
      if (fromRoot) continue;
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
        stack.push_back(it->get());
    }
    return nullptr;
  }
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->name() == name && !o->destroyed_) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->tag == tag && !o->destroyed_ && o->activeInHierarchy()) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

// ---- the frame -------------------------------------------------------------------------

void Scene::StartPending() {
  if (pendingStart_.empty() || starting_) return;
  // Components that wake during these Starts wait for the next pass. The batch is a member
  // so that the two lists trade buffers: a disabled component waiting here costs no
  // allocation per pass.
  starting_ = true;
  startBatch_.swap(pendingStart_);
  for (std::size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (c->destroyed_ || c->started_) continue;
    if (!c->enabled_ || !c->gameObject_->activeInHierarchy()) {
      pendingStart_.push_back(c);  // starts once it is active and enabled
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  startBatch_.clear();
  starting_ = false;
}

void Scene::FixedUpdate() {
  StartPending();
  for (auto& hook : beforeFixedUpdate) hook();
  RunPhase(fixedUpdates_, &Component::FixedUpdate);
}

void Scene::Update() {
  StartPending();
  RunPhase(updates_, &Component::Update);
  for (auto& hook : afterUpdate) hook();
}

void Scene::LateUpdate() { RunPhase(lateUpdates_, &Component::LateUpdate); }

void Scene::StartRoutine(Component& owner, Routine routine) {
  if (!routine.valid() || owner.destroyed_) return;
  routine.promise().wait = Routine::Wait::kNone;
  routine.Resume();
  if (routine.done()) return;
  owner.scheduled_ = true;
  ScheduleAfterRun({&owner, std::move(routine), 0, 0});
}

void Scene::ScheduleAfterRun(RoutineEntry entry) {
  const Time& t = time();
  auto& p = entry.routine.promise();
  entry.suspendedFrame = t.frameCount();
  entry.wakeAt = p.wait == Routine::Wait::kSeconds ? t.timePrecise() + p.seconds : 0;
  routines_.push_back(std::move(entry));
}

void Scene::StopRoutines(const Component& owner) {
  std::erase_if(routines_, [&owner](const RoutineEntry& e) { return e.owner == &owner; });
  // Routines of the pass under way may be running right now: mark them, the pass drops them.
  for (auto& e : running_) {
    if (e.owner == &owner) e.stopped = true;
  }
}

void Scene::Invoke(Component& owner, const std::string& operation, float delaySeconds) {
  if (owner.destroyed_) return;
  owner.scheduled_ = true;
  delayedCalls_.push_back(
      {&owner, operation, time().timePrecise() + std::max(0.0f, delaySeconds), nextCallOrder_++});
}

void Scene::CancelInvoke(const Component& owner, const std::string& operation) {
  for (DelayedCall& d : delayedCalls_) {
    if (d.owner == &owner && (operation.empty() || d.operation == operation)) {
      d.owner = nullptr;
      ++emptyCalls_;
    }
  }
  CloseUpCalls();
}

void Scene::RunRoutinesAndDelayedCalls() {
  const Time& t = time();
  const double now = t.timePrecise();
  const std::int64_t frame = t.frameCount();

  // Routines that are due, in the order they suspended; ones scheduled meanwhile wait.
  // The pass's list is a member so that StopRoutines can reach entries of the pass.
  running_.clear();
  running_.swap(routines_);
  for (std::size_t i = 0; i < running_.size(); ++i) {
    RoutineEntry& e = running_[i];
    if (!e.routine.valid() || e.stopped) continue;
    if (e.owner->destroyed_) continue;  // ends with its component
    bool due = false;
    if (e.suspendedFrame < frame) {
      const auto wait = e.routine.promise().wait;
      due = wait == Routine::Wait::kNextFrame || wait == Routine::Wait::kNone ||
            (wait == Routine::Wait::kSeconds && now >= e.wakeAt - 1e-9);
    }
    if (!due) {
      routines_.push_back(std::move(e));
      continue;
    }
    e.routine.promise().wait = Routine::Wait::kNone;
    e.routine.Resume();
    // running_ may not grow during the pass (new routines go to routines_), so `e` holds.
    if (!e.routine.done() && !e.stopped) ScheduleAfterRun(std::move(e));
  }
  running_.clear();
  // Keep the order of suspension stable: earlier entries first, newer ones after.
  // (ScheduleAfterRun appended in run order, which already is that order.)

  // Delayed calls that are due, in the order they were requested. Calls requested by these
  // calls wait for the next frame, even with no delay, so a call that renews itself cannot
  // hold the frame forever. A call that runs, is cancelled or whose owner went leaves an
  // empty owner in its place (a call may cancel others while the scan goes on), and the
  // list closes up once after the scan.
  const std::uint64_t limit = nextCallOrder_;
  scanningCalls_ = true;
  for (std::size_t i = 0; i < delayedCalls_.size(); ++i) {
    DelayedCall& d = delayedCalls_[i];
    if (!d.owner) continue;
    if (d.owner->destroyed_) {
      d.owner = nullptr;
      ++emptyCalls_;
      continue;
    }
    if (d.order >= limit || now < d.dueAt - 1e-9) continue;
    // The call may request more, which may move the list: nothing of `d` is used after.
    Component* owner = d.owner;
    const std::string operation = std::move(d.operation);
    d.owner = nullptr;
    ++emptyCalls_;
    if (!owner->CallOperation(operation)) {
      std::fprintf(stderr, "gridkeep: delayed call \"%s\" on %s \"%s\": no such operation\n",
                   operation.c_str(), owner->TypeName(), owner->gameObject()->name().c_str());
    }
  }
  scanningCalls_ = false;
  CloseUpCalls();
}

void Scene::CloseUpCalls() {
  if (emptyCalls_ == 0 || scanningCalls_) return;
  std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.owner == nullptr; });
  emptyCalls_ = 0;
}

// ---- removal ---------------------------------------------------------------------------

void Scene::MarkDestroyed(GameObject& object) { GameObject::MarkTreeDestroyed(object); }

void Scene::ListDestroyed(GameObject& object) {
  if (std::find(destroyedObjects_.begin(), destroyedObjects_.end(), &object) ==
      destroyedObjects_.end()) {
    destroyedObjects_.push_back(&object);
  }
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyed_ || object->scene_ != this) return;
  MarkDestroyed(*object);
  destroyedObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  // Like objects, only parts of this scene: a template's component is not this scene's to free.
  if (!component || component->destroyed_ || !component->gameObject_ ||
      component->gameObject_->scene_ != this) {
    return;
  }
  component->destroyed_ = true;
  destroyedComponents_.push_back(component);
}

void Scene::RunDestroyCallbacks(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.awoken_) {
      if (c.enabled_ && object.activeInHierarchy()) c.OnDisable();
      c.OnDestroy();
    }
    c.EndLife();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i)
    RunDestroyCallbacks(*object.children_[i]);
  object.EndLife();
}

void Scene::EndRemainingLives(GameObject& object) {
  for (auto& c : object.components_) {
    if (c->alive()) c->EndLife();
  }
  for (auto& child : object.children_) EndRemainingLives(*child);
  if (object.alive()) object.EndLife();
}

namespace {

// The component an entry of a list stands for.
Component* ComponentOf(Component* c) { return c; }
template <class Entry>
Component* ComponentOf(const Entry& e) {
  return e.component;
}

// Removes from `items` (in order of sceneOrder_) the entries of those of `gone` (in the same
// order) that it holds: each is found by a binary search, and the entries between them move
// up once, so nothing before the first of them is touched and no other component is looked
// into but the few that the searches visit.
template <class Item>
void EraseInOrder(std::vector<Item>& items, const std::vector<Component*>& gone) {
  std::vector<std::size_t> at;
  for (const Component* g : gone) {
    auto it = std::lower_bound(items.begin(), items.end(), g->sceneOrder(),
                               [](const Item& item, std::uint64_t o) {
                                 return ComponentOf(item)->sceneOrder() < o;
                               });
    const auto index = static_cast<std::size_t>(it - items.begin());
    if (it != items.end() && ComponentOf(*it) == g && (at.empty() || at.back() != index)) {
      at.push_back(index);
    }
  }
  if (at.empty()) return;
  std::size_t out = at.front();
  for (std::size_t k = 0; k < at.size(); ++k) {
    const std::size_t from = at[k] + 1;
    const std::size_t to = k + 1 < at.size() ? at[k + 1] : items.size();
    for (std::size_t i = from; i < to; ++i) items[out++] = items[i];
  }
  items.resize(out);
}

void CollectComponents(GameObject& object, std::vector<Component*>& into) {
  for (const auto& c : object.components()) into.push_back(c.get());
  for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
    CollectComponents(object.transform().GetChild(i)->gameObject(), into);
  }
}

}  // namespace

void Scene::DropFromLists(const std::vector<Component*>& loose,
                          const std::vector<GameObject*>& objects) {
  // The components that end now: the loose ones and every one of the removed trees.
  std::vector<Component*> gone = loose;
  for (GameObject* o : objects) CollectComponents(*o, gone);
  std::sort(gone.begin(), gone.end(),
            [](const Component* a, const Component* b) { return a->sceneOrder_ < b->sceneOrder_; });
  // Each list is walked only when one of them may be in it.
  std::vector<Component*> listed[3];
  bool waiting = false;
  bool scheduled = false;
  for (Component* c : gone) {
    if (c->listed_) {
      if (c->phases_ & Component::kFixedUpdatePhase) listed[0].push_back(c);
      if (c->phases_ & Component::kUpdatePhase) listed[1].push_back(c);
      if (c->phases_ & Component::kLatePhase) listed[2].push_back(c);
      c->listed_ = false;
    }
    waiting = waiting || !c->started_;
    scheduled = scheduled || c->scheduled_;
  }
  // Out of the scene's list: each leaves a hole in its place, found by a binary search.
  for (const Component* g : gone) {
    auto it = std::lower_bound(components_.begin(), components_.end(), g->sceneOrder_,
                               [](const Joined& j, std::uint64_t o) { return j.order < o; });
    if (it != components_.end() && it->component == g) {
      it->component = nullptr;
      ++componentHoles_;
    }
  }
  if (componentHoles_ > components_.size() / 4) {
    std::erase_if(components_, [](const Joined& j) { return j.component == nullptr; });
    componentHoles_ = 0;
  }
  EraseInOrder(fixedUpdates_.items, listed[0]);
  EraseInOrder(updates_.items, listed[1]);
  EraseInOrder(lateUpdates_.items, listed[2]);
  for (auto& [type, list] : typeLists_) EraseInOrder(list.items, gone);
  auto ended = [](const Component* c) { return c->destroyed_ && !c->alive(); };
  if (waiting) std::erase_if(pendingStart_, ended);
  if (scheduled) {
    std::erase_if(routines_, [&](const RoutineEntry& e) { return ended(e.owner); });
    std::erase_if(delayedCalls_,
                  [&](const DelayedCall& d) { return d.owner && ended(d.owner); });
  }
}

void Scene::Sweep() {
  if (sweeping_) return;
  sweeping_ = true;
  // OnDestroy may destroy more; keep going until nothing is left marked.
  for (int pass = 0; pass < 16 && (!destroyedObjects_.empty() || !destroyedComponents_.empty());
       ++pass) {
    std::vector<GameObject*> objects;
    objects.swap(destroyedObjects_);
    std::vector<Component*> loose;
    loose.swap(destroyedComponents_);

    // Only the top-most marked objects need handling: children go with them.
    std::erase_if(objects, [](GameObject* o) { return o->parent_ && o->parent_->destroyed_; });
    std::erase_if(loose, [](Component* c) { return c->gameObject_->destroyed_; });

    for (Component* c : loose) {
      if (c->awoken_) {
        if (c->enabled_ && c->gameObject_->activeInHierarchy()) c->OnDisable();
        c->OnDestroy();
      }
      c->EndLife();
    }
    for (GameObject* o : objects) RunDestroyCallbacks(*o);
    // A callback may have hung new parts on an object whose turn had passed: they never
    // woke, so they need no callbacks, but they must end with it.
    for (GameObject* o : objects) EndRemainingLives(*o);

    DropFromLists(loose, objects);

    for (Component* c : loose) {
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [c](const auto& owned) { return owned.get() == c; });
    }
    // The roots leave the list in one pass (thousands of roots, several leaving a frame);
    // every object is then deleted in the order it was listed, as before.
    std::vector<std::unique_ptr<GameObject>> released(objects.size());
    std::vector<std::size_t> at(objects.size(), roots_.size());  // the roots' places, found first
    bool roots = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]->parent_) continue;
      roots = true;
      at[i] = RootIndex(objects[i]);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (at[i] < roots_.size()) released[i] = std::move(roots_[at[i]]);
    }
    if (roots) std::erase_if(roots_, [](const std::unique_ptr<GameObject>& r) { return !r; });
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (GameObject* o = objects[i]; o->parent_) released[i] = o->parent_->ReleaseChild(o);
    }
    for (std::unique_ptr<GameObject>& o : released) o.reset();
  }
  sweeping_ = false;
}

}  // namespace gk
