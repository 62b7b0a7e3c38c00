// Object: the base of everything a scene owns (game objects and components). It carries a
// name and a life token; Ref<T> watches the token, so a reference empties the moment the
// scene sweeps the object away.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "engine/core/block_pool.h"

namespace gk {

// Hands out block-pool memory to the standard library (an object's life token).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  explicit(false) PoolAllocator(const PoolAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

class Object {
 public:
  Object() = default;
  explicit Object(std::string name) : name_(std::move(name)) {}
  // A copy is a new object: same name, its own life.
  Object(const Object& other) : name_(other.name_) {}
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Objects and components live in the block pool, kept by size in the order they are made
  // (see block_pool.h). Over-aligned types go to the general heap.
  static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
    ::operator delete(p, size, a);
  }

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // True from creation until the sweep at the end of the frame in which it was destroyed.
  [[nodiscard]] bool alive() const { return life_ != nullptr; }
  [[nodiscard]] std::weak_ptr<const int> life() const { return life_; }

 protected:
  // Called by the owner when the object is finally removed; every Ref to it empties.
  void EndLife() { life_.reset(); }
  friend class GameObject;
  friend class Scene;

 private:
  std::string name_;  // what scene files and the inspector call it
  // Watched by Ref<T>. From the pool, as the object is: made and dropped with every copy.
  std::shared_ptr<const int> life_ = std::allocate_shared<const int>(PoolAllocator<int>(), 0);
};

}  // namespace gk
