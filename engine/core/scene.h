// Scene: owns a set of GameObject trees and runs their components through the frame:
// Start of new components, physics steps, Update, routines and delayed calls, LateUpdate,
// and the end-of-frame sweep of destroyed objects. The frame loop (engine/app) calls the
// phases in that order; tests may call them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/routine.h"

namespace gk {

class Scene {
 public:
  Scene(Context& context, std::string name = "Scene", int buildIndex = -1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  [[nodiscard]] Context& context() const { return *context_; }
  [[nodiscard]] Time& time() const { return context_->time(); }
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int buildIndex() const { return buildIndex_; }
  // The scene is being torn down (its destructor runs its objects' OnDisable and OnDestroy).
  [[nodiscard]] bool ending() const { return tearingDown_; }

  // A new empty object, active, at the origin, as a root or under `parent`.
  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Copies a template (or any object tree) into this scene at a world position and rotation,
  // optionally under a parent, and wakes the copy's components.
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr);
  // nullptr (with a message on stderr) for an empty template reference.
  GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr);
  // Marks an object (and its children) or a component for removal at the end of the frame.
  // Until then its fields stay readable and Refs to it stay non-empty; it gets no more
  // per-frame calls.
  void Destroy(GameObject* object);
  void Destroy(Component* component);

  // Takes a root tree built outside (scene loading) without waking it.
  GameObject* AdoptRoot(std::unique_ptr<GameObject> root);
  // Wakes every component of the scene that is not awake yet, in creation order.
  void AwakeAll();

  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // The first object of that name, depth first; nullptr when there is none. A name with '/'
  // is a path of names down the hierarchy ("Canvas/Panel/Play"); a leading '/' makes its
  // first name a root's.
  [[nodiscard]] GameObject* Find(const std::string& name) const;
  [[nodiscard]] GameObject* FindWithTag(const std::string& tag) const;
  // Every live component of type T, in creation order. The components of each type asked
  // for are kept from one call to the next: only those that joined since are looked at.
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (const TypedComponent& item : OfType<T>()) {
      if (!item.component->destroyed_) found.push_back(static_cast<T*>(item.typed));
    }
    return found;
  }
  template <class T>
  [[nodiscard]] T* FindObjectOfType() const {
    for (const TypedComponent& item : OfType<T>()) {
      if (!item.component->destroyed_) return static_cast<T*>(item.typed);
    }
    return nullptr;
  }
  // Every component of the scene, in creation order (those marked for removal until the
  // sweep at the end of their frame).
  [[nodiscard]] std::vector<Component*> components() const;

  // Per-scene services (physics world, canvases, ...), made on first use from the scene.
  template <class T>
  T& Service() {
    if (T* found = FindService<T>()) return *found;
    auto made = std::make_shared<T>(*this);
    services_[typeid(T)] = made;
    const std::size_t slot = TypeSlot<T>();
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = made.get();
    return *made;
  }
  template <class T>
  [[nodiscard]] T* FindService() const {
    const std::size_t slot = TypeSlot<T>();
    return slot < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[slot]) : nullptr;
  }

  // The frame's phases, in the order the frame loop calls them.
  void StartPending();
  void FixedUpdate();
  void Update();
  void RunRoutinesAndDelayedCalls();
  void LateUpdate();
  void Sweep();
  // Hooks that engine services add to the frame (the physics world's step, UI events).
  std::vector<std::function<void()>> beforeFixedUpdate;
  std::vector<std::function<void()>> afterUpdate;

  // Routines and delayed calls (Component forwards here).
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void Invoke(Component& owner, const std::string& operation, float delaySeconds);
  void CancelInvoke(const Component& owner, const std::string& operation);
  [[nodiscard]] std::size_t routineCount() const { return routines_.size(); }
  // How many components each phase would visit (tests, the debug overlay).
  [[nodiscard]] std::size_t fixedUpdateCount() const { return fixedUpdates_.items.size(); }
  [[nodiscard]] std::size_t updateCount() const { return updates_.items.size(); }
  [[nodiscard]] std::size_t lateUpdateCount() const { return lateUpdates_.items.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct RoutineEntry {
    Component* owner;             // the routine ends with it
    Routine routine;              // the suspended body
    double wakeAt;                // for time waits: the scaled time to resume at
    std::int64_t suspendedFrame;  // never resumed in the frame it suspended in
    bool stopped = false;         // StopRoutines hit it while the pass was running it
  };
  struct DelayedCall {
    Component* owner;       // dropped when it is destroyed; empty once run or cancelled
    std::string operation;  // a name the owner registered
    double dueAt;           // scaled time
    std::uint64_t order;    // when it was requested, counted per scene
  };

  // Components enabled on active objects, in the order they joined the scene, per phase;
  // only those whose class overrides the phase's call. A pass visits them by index, and
  // Relist during a pass keeps its place.
  struct PhaseList {
    std::vector<Component*> items;  // sorted by sceneOrder_
    std::size_t next = 0;           // the pass's next index
    bool running = false;           // a pass is under way
  };
  // A component of the scene that is a T, as a T* kept without its type.
  struct TypedComponent {
    Component* component;
    void* typed;
  };
  // The components of one type asked for, in creation order, with the join order up to which
  // the scene's components have been looked at.
  struct TypeList {
    std::vector<TypedComponent> items;
    std::uint64_t scannedBelow = 0;
  };
  // The components of the scene that are a T (live or not), brought up to date.
  template <class T>
  const std::vector<TypedComponent>& OfType() const {
    TypeList& list = typeLists_[std::type_index(typeid(T))];
    if (list.scannedBelow < nextOrder_) {
      for (auto it = FirstJoinedFrom(list.scannedBelow); it != components_.end(); ++it) {
        if (!it->component) continue;  // swept
        if (T* t = dynamic_cast<T*>(it->component)) list.items.push_back({it->component, t});
      }
      list.scannedBelow = nextOrder_;
    }
    return list.items;
  }
  // A component's place in components_: its join order, and the component until the sweep
  // takes it (then nullptr, a hole that keeps its order for the searches).
  struct Joined {
    std::uint64_t order;
    Component* component;
  };
  // The first of components_ that joined at or after `order`.
  [[nodiscard]] std::vector<Joined>::const_iterator FirstJoinedFrom(std::uint64_t order) const;

  void Register(Component& c);
  // Puts a component into or takes it out of the phase lists after a change of its enabled
  // flag, its object's activeInHierarchy or its destruction.
  void Relist(Component& c);
  void RunPhase(PhaseList& list, void (Component::*call)());
  void Wake(Component& c);
  void WakeTree(GameObject& object);
  void ActiveChanged(GameObject& object, bool nowActive);
  void MarkDestroyed(GameObject& object);
  // Lists a marked object for the sweep once (it may be listed already).
  void ListDestroyed(GameObject& object);
  void RunDestroyCallbacks(GameObject& object);
  // Ends the lives of parts of a removed tree that no callback pass reached.
  void EndRemainingLives(GameObject& object);
  // Takes the components that ended in a sweep (the loose ones and those of the removed
  // trees) out of the scene's lists, walking only the lists that may hold one of them.
  void DropFromLists(const std::vector<Component*>& loose, const std::vector<GameObject*>& objects);
  void ScheduleAfterRun(RoutineEntry entry);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject* root);
  // Where a root of this scene is in roots_.
  [[nodiscard]] std::size_t RootIndex(const GameObject* root) const;
  void DestroyEverything();
  // Takes the run and cancelled delayed calls out of their list, unless a scan is running.
  void CloseUpCalls();

  Context* context_;                                // the run's services
  std::string name_;                                // as in the scene list
  int buildIndex_;                                  // position in the scene list, or -1
  std::vector<std::unique_ptr<GameObject>> roots_;  // owned trees, in creation order
  // Every component, in creation order, with holes where swept ones were: a sweep marks its
  // few among tens of thousands, and the list closes up only once the holes are a quarter.
  std::vector<Joined> components_;
  std::size_t componentHoles_ = 0;  // entries of components_ that are holes
  PhaseList fixedUpdates_;                          // components with a FixedUpdate
  PhaseList updates_;                               // components with an Update
  PhaseList lateUpdates_;                           // components with a LateUpdate
  std::uint64_t nextOrder_ = 1;                     // sceneOrder_ of the next component
  std::uint64_t nextRootOrder_ = 1;                 // rootOrder_ of the next root
  std::vector<Component*> pendingStart_;            // awake, not yet started
  std::vector<Component*> startBatch_;              // the pending starts of the pass under way
  bool starting_ = false;                           // inside StartPending
  std::vector<RoutineEntry> routines_;              // suspended routines
  std::vector<RoutineEntry> running_;               // the routines of the pass under way
  std::vector<DelayedCall> delayedCalls_;           // Invoke requests in order of request
  std::uint64_t nextCallOrder_ = 0;                 // the order of the next Invoke
  std::size_t emptyCalls_ = 0;                      // delayed calls run or cancelled, not yet
                                                    // taken out (their owner is empty)
  bool scanningCalls_ = false;                      // the due calls are being run
  std::vector<GameObject*> destroyedObjects_;       // marked this frame
  std::vector<Component*> destroyedComponents_;     // marked this frame (object stays)
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;  // per-scene services
  std::vector<void*> serviceSlots_;  // the same by their type's slot, nullptr for none
  mutable std::unordered_map<std::type_index, TypeList> typeLists_;      // FindObjectsOfType's
  bool sweeping_ = false;                                                // inside Sweep
  bool tearingDown_ = false;  // the scene is ending: nothing wakes
};

}  // namespace gk
