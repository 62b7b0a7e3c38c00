// Ref<T>: a checked reference to a scene-owned object. It reads as empty once the object has
// been removed by the end-of-frame sweep; until then it stays valid, even after Destroy.
#pragma once

#include <cassert>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace gk {

// The type-erased part, which reflection (scene loading, Instantiate) works with.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(Object* target) { Reset(target); }

  [[nodiscard]] Object* raw() const { return life_.expired() ? nullptr : target_; }
  [[nodiscard]] bool empty() const { return raw() == nullptr; }
  void Reset(Object* target = nullptr) {
    target_ = target;
    life_ = target ? target->life() : std::weak_ptr<const int>{};
  }

 private:
  Object* target_ = nullptr;      // valid only while life_ has not expired
  std::weak_ptr<const int> life_;  // the target's life token
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: an empty reference reads naturally as nullptr
  Ref(T* target) : RefBase(target) {}  // NOLINT: implicit, like a raw pointer
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other.get()) {}  // NOLINT

  // The check sits here, not in the class body, so a component may hold a Ref to its own
  // (still incomplete) class.
  [[nodiscard]] T* get() const {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T to be a GameObject or a Component");
    return static_cast<T*>(raw());
  }
  T* operator->() const {
    T* p = get();
    assert(p && "Ref<T> dereferenced after its object was removed; test it first");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  // Accepts `candidate` when it is a T; used by scene loading for "@id" references.
  static T* Cast(Object* candidate) { return dynamic_cast<T*>(candidate); }
};

}  // namespace gk
