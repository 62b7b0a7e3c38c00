// BlockPool: size classes cut from runs inside huge-page chunks, with free lists.
#include "engine/core/block_pool.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define GK_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GK_POOL_BYPASS 1
#endif
#endif

namespace gk {
namespace {

constexpr std::size_t kClasses = BlockPool::kMaxBlock / BlockPool::kGrain;
constexpr std::size_t kChunk = std::size_t{2} << 20;  // one huge page on x86-64
constexpr std::size_t kRun = std::size_t{64} << 10;   // a size class takes this much at a time

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;  // blocks given back, last first
  char* next = nullptr;       // the next uncut block of the current run
  char* end = nullptr;        // the end of the current run
};

struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kClasses> classes{};
  char* chunkNext = nullptr;  // the next free run of the current chunk
  char* chunkEnd = nullptr;
  std::atomic<std::uint64_t> handedOut{0};

  // A fresh run of `bytes` (a multiple of the grain, at most a chunk).
  char* NewRun(std::size_t bytes) {
    if (static_cast<std::size_t>(chunkEnd - chunkNext) < bytes) {
      void* chunk = std::aligned_alloc(kChunk, kChunk);
      if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      madvise(chunk, kChunk, MADV_HUGEPAGE);  // a hint: without it the pages are small
#endif
      chunkNext = static_cast<char*>(chunk);
      chunkEnd = chunkNext + kChunk;
    }
    char* run = chunkNext;
    chunkNext += bytes;
    return run;
  }
};

Pool& ThePool() {
  // Never destroyed: objects of static lifetime may be freed after it would have been.
  static Pool* pool = new Pool;
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + BlockPool::kGrain - 1) / BlockPool::kGrain - 1; }

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  if (size == 0) size = 1;
#if defined(GK_POOL_BYPASS)
  return ::operator new(size);
#else
  if (size > kMaxBlock) return ::operator new(size);
  Pool& pool = ThePool();
  pool.handedOut.fetch_add(1, std::memory_order_relaxed);
  const std::size_t k = ClassOf(size);
  const std::size_t block = (k + 1) * kGrain;
  std::lock_guard<std::mutex> lock(pool.mutex);
  SizeClass& c = pool.classes[k];
  if (FreeBlock* f = c.free) {
    c.free = f->next;
    return f;
  }
  if (static_cast<std::size_t>(c.end - c.next) < block) {
    const std::size_t run = kRun / block * block;  // whole blocks: kRun >= kMaxBlock
    c.next = pool.NewRun(run);
    c.end = c.next + run;
  }
  void* p = c.next;
  c.next += block;
  return p;
#endif
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
#if defined(GK_POOL_BYPASS)
  ::operator delete(block);
#else
  if (size > kMaxBlock) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  SizeClass& c = pool.classes[ClassOf(size)];
  auto* f = static_cast<FreeBlock*>(block);
  f->next = c.free;
  c.free = f;
#endif
}

std::uint64_t BlockPool::blocksHandedOut() {
#if defined(GK_POOL_BYPASS)
  return 0;
#else
  return ThePool().handedOut.load(std::memory_order_relaxed);
#endif
}

}  // namespace gk
