// Counts the heap allocations of a test program, for tests that a steady frame allocates
// nothing. It replaces the global operator new, so include it in exactly one source file of
// a test program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/block_pool.h"

namespace gk::testing_core {
inline std::atomic<long> allocationCount{0};  // every operator new of the program so far
// Those, and the blocks the scene's objects and components took from their pool.
inline long Allocations() {
  return allocationCount.load() + static_cast<long>(BlockPool::blocksHandedOut());
}
}  // namespace gk::testing_core

void* operator new(std::size_t size) {
  gk::testing_core::allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
