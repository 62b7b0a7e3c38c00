// Context: the engine-wide services one run shares (time, random numbers, the component
// registry, and services that other engine folders add: input, preferences, the scene
// manager, audio). Scenes hand it to their components; there is no global instance.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace gk {

class Component;

// A small number for each type that services are kept by, handed out on the type's first use
// and the same in every context and scene of the program: a lookup indexes a list with it
// instead of hashing the type's name (components ask for services thousands of times a frame).
std::size_t NextTypeSlot();
template <class T>
std::size_t TypeSlot() {
  if constexpr (!std::is_same_v<T, std::remove_cv_t<T>>) {
    return TypeSlot<std::remove_cv_t<T>>();  // as typeid: const T is T
  } else {
    static const std::size_t slot = NextTypeSlot();
    return slot;
  }
}

// Makes components by type name, for scene and template files.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void Add() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  // A new default component of that type, or nullptr for an unknown name. Defined in
  // context.cpp so that this header needs no complete Component.
  [[nodiscard]] std::unique_ptr<Component> Create(const std::string& typeName) const;
  [[nodiscard]] bool Has(const std::string& typeName) const {
    return factories_.count(typeName) > 0;
  }

 private:
  std::map<std::string, Factory> factories_;  // type name -> new default component
};

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  Time& time() { return time_; }
  Random& random() { return random_; }
  ComponentRegistry& components() { return components_; }

  // False where nothing draws the frames (the headless runner): what only shows on screen,
  // such as the figures' keyframed poses, need not be worked out. True unless told.
  [[nodiscard]] bool drawn() const { return drawn_; }
  void SetDrawn(bool drawn) { drawn_ = drawn; }

  // Services by type. Set keeps a non-owning pointer; Own takes ownership.
  template <class T>
  void Set(T* service) {
    SlotOf(TypeSlot<T>()) = service;
  }
  template <class T, class... Args>
  T& Own(Args&&... args) {
    auto owned = std::make_shared<T>(std::forward<Args>(args)...);
    owned_[typeid(T)] = owned;
    SlotOf(TypeSlot<T>()) = owned.get();
    return *owned;
  }
  template <class T>
  [[nodiscard]] T* Find() const {
    const std::size_t slot = TypeSlot<T>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }
  template <class T>
  [[nodiscard]] T& Get() const {
    T* s = Find<T>();
    assert(s && "engine service missing: the front end sets it up before scenes load");
    return *s;
  }

 private:
  void*& SlotOf(std::size_t slot) {
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    return services_[slot];
  }

  Time time_;                                                         // the run's clocks
  Random random_;                                                     // the run's generator
  bool drawn_ = true;                                                 // something draws the frames
  ComponentRegistry components_;                                      // type name -> factory
  std::vector<void*> services_;  // by the type's slot: the service, or nullptr
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;  // services kept alive
};

}  // namespace gk
