// BlockPool: where the scene's objects and components live. A level holds tens of thousands
// of them, and each frame's passes visit thousands in the order they were made. From the
// general heap each goblin's parts end up kilobytes apart, one page each, so a frame over
// 8,000 goblins is mostly waits for address translation and memory. Here blocks of one size
// are cut in creation order from runs of their own, inside large (2 MiB) chunks that the
// system is asked to back with huge pages: parts of one kind made one after another sit
// side by side, and the passes over them walk memory forwards.
//
// Blocks freed go on their size's free list for the next request of that size; the chunks
// are kept for the life of the program. Requests larger than kMaxBlock, and every request in
// an address-sanitizer build (so that it still sees a use after free), go to the general heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gk {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;       // block sizes round up to this
  static constexpr std::size_t kMaxBlock = 4096;  // larger requests use the general heap

  // Memory for one object of `size` bytes, aligned for any fundamental type. Thread-safe.
  [[nodiscard]] static void* Allocate(std::size_t size);
  // Gives back a block from Allocate of the same size.
  static void Free(void* block, std::size_t size) noexcept;

  // Blocks handed out so far (tests that a steady frame allocates nothing count these too).
  [[nodiscard]] static std::uint64_t blocksHandedOut();
};

}  // namespace gk
