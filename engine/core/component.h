// Component: one job attached to a GameObject. The scene calls, in this order of a
// component's life: Awake (at creation, once its object is active), Start (before its first
// Update or FixedUpdate), FixedUpdate (every physics step), Update and LateUpdate (every
// frame), OnDestroy (at removal). Inactive objects and disabled components get no per-frame
// calls.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace gk {

class Context;
class GameObject;
class Scene;
class Time;
class Transform;

class Component : public Object {
 public:
  Component() = default;
  // A copy (Instantiate) takes the fields, never the owner, routines or lifecycle state.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  ~Component() override = default;

  // The class's registered name ("Enemy"); see GK_COMPONENT.
  [[nodiscard]] virtual const char* TypeName() const = 0;
  [[nodiscard]] virtual std::unique_ptr<Component> Clone() const = 0;
  // Lists the fields that files, copies and the inspector see, in declaration order.
  virtual void Reflect(FieldVisitor&) {}
  // Checks the values a scene or template file gave, once every field of the file is read
  // (references are set, nothing is awake yet). A message makes the whole load fail with it,
  // naming the file, the object and the component; "" accepts.
  [[nodiscard]] virtual std::string CheckLoaded() const { return {}; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // The per-frame calls a class overrides, as bits: the scene's per-phase lists hold only the
  // components that have something to do in that phase. GK_COMPONENT works them out.
  enum Phase : unsigned {
    kFixedUpdatePhase = 1u << 0,
    kUpdatePhase = 1u << 1,
    kLatePhase = 1u << 2
  };
  static constexpr unsigned kAllPhases = kFixedUpdatePhase | kUpdatePhase | kLatePhase;
  [[nodiscard]] virtual unsigned Phases() const { return kAllPhases; }
  // The phase bits from the types of a class's &T::FixedUpdate, &T::Update, &T::LateUpdate:
  // still Component's own member when the class (and its bases) never overrode it.
  template <class Fixed, class Frame, class Late>
  [[nodiscard]] static constexpr unsigned PhasesOf() {
    using Plain = void (Component::*)();
    return (std::is_same_v<Fixed, Plain> ? 0u : kFixedUpdatePhase) |
           (std::is_same_v<Frame, Plain> ? 0u : kUpdatePhase) |
           (std::is_same_v<Late, Plain> ? 0u : kLatePhase);
  }

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Scene& scene() const;
  [[nodiscard]] Context& context() const;
  [[nodiscard]] Time& time() const;
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in its hierarchy, and not destroyed.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] bool destroyed() const { return destroyed_; }
  // When it joined its scene, counted per scene: the order its phases run in.
  [[nodiscard]] std::uint64_t sceneOrder() const { return sceneOrder_; }

  template <class T>
  [[nodiscard]] T* GetComponent() const;

  // Runs a routine owned by this component: at once up to its first wait.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Delayed calls by name. REQUIRES: operations are registered in Awake (copies do not
  // inherit them, because the callable is bound to this instance).
  void RegisterOperation(const std::string& name, std::function<void()> operation);
  void Invoke(const std::string& name, float delaySeconds);
  void CancelInvoke(const std::string& name);
  // Runs a registered operation now; false when there is none of that name.
  bool CallOperation(const std::string& name);

  // Spawning and removal through the component's own scene.
  GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr) const;
  void Destroy(GameObject* object) const;
  void Destroy(Component* component) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;  // the owner; set when attached
  bool enabled_ = true;               // a disabled component gets no per-frame calls
  bool awoken_ = false;               // Awake has run
  bool started_ = false;              // Start has run
  bool destroyed_ = false;            // marked by Destroy; removed at the end of the frame
  bool listed_ = false;               // in its scene's phase lists (enabled on an active object)
  bool scheduled_ = false;            // has had a routine or a delayed call (the sweep looks)
  unsigned phases_ = 0;               // Phases(), read when it joins a scene
  std::uint64_t sceneOrder_ = 0;      // when it joined its scene: the order the phases run in
  std::vector<std::pair<std::string, std::function<void()>>> operations_;  // for Invoke
};

}  // namespace gk

// Declares a component class's name and copy. Place it first in the class body.
#define GK_COMPONENT(Type)                                                  \
 public:                                                                    \
  static constexpr const char* kTypeName = #Type;                           \
  [[nodiscard]] const char* TypeName() const override { return kTypeName; } \
  [[nodiscard]] std::unique_ptr<::gk::Component> Clone() const override {   \
    return std::make_unique<Type>(*this);                                   \
  }                                                                         \
  [[nodiscard]] unsigned Phases() const override {                          \
    return PhasesOf<decltype(&Type::FixedUpdate), decltype(&Type::Update),  \
                    decltype(&Type::LateUpdate)>();                         \
  }                                                                         \
                                                                            \
 public:

#include "engine/core/game_object.h"

template <class T>
T* gk::Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
