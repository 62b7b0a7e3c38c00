// Context: the engine-wide services one run shares (time, random numbers, the component
// registry, and services that other engine folders add: input, preferences, the scene
// manager, audio). Scenes hand it to their components; there is no global instance.
#pragma once

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace gk {

class Component;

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
    services_[typeid(T)] = service;
  }
  template <class T, class... Args>
  T& Own(Args&&... args) {
    auto owned = std::make_shared<T>(std::forward<Args>(args)...);
    owned_[typeid(T)] = owned;
    services_[typeid(T)] = owned.get();
    return *owned;
  }
  template <class T>
  [[nodiscard]] T* Find() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  [[nodiscard]] T& Get() const {
    T* s = Find<T>();
    assert(s && "engine service missing: the front end sets it up before scenes load");
    return *s;
  }

 private:
  Time time_;                                                         // the run's clocks
  Random random_;                                                     // the run's generator
  bool drawn_ = true;                                                 // something draws the frames
  ComponentRegistry components_;                                      // type name -> factory
  std::unordered_map<std::type_index, void*> services_;               // type -> service
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;  // services kept alive
};

}  // namespace gk
