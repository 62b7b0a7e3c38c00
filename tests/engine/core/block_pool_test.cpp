// The pool that holds the scene's objects and components: every block is its own, aligned,
// and a freed one comes back only for a request of its own size.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/scene.h"

namespace gk {
namespace {

bool Aligned(const void* p, std::size_t to) { return reinterpret_cast<std::uintptr_t>(p) % to == 0; }

// False in an address-sanitizer build, where every request goes to the general heap.
bool Pooled() {
  const std::uint64_t before = BlockPool::blocksHandedOut();
  void* p = BlockPool::Allocate(16);
  const bool pooled = BlockPool::blocksHandedOut() > before;
  BlockPool::Free(p, 16);
  return pooled;
}

TEST(BlockPool, BlocksOfMixedSizesNeverOverlapAndKeepWhatIsWrittenInThem) {
  // Sizes on and around the grain and the largest pooled size, and beyond it.
  const std::size_t sizes[] = {1,   8,    15,   16,   17,   100,  240,
                               512, 1000, 4095, 4096, 4097, 10000};
  struct Held {
    unsigned char* p;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Held> held;
  unsigned char fill = 1;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(BlockPool::Allocate(size));
      ASSERT_TRUE(Aligned(p, alignof(std::max_align_t))) << size;
      std::memset(p, fill, size);
      held.push_back({p, size, fill++});
    }
    // Give back every third one as we go, so later requests reuse freed blocks.
    for (std::size_t i = round % 3; i < held.size(); i += 3) {
      if (!held[i].p) continue;
      BlockPool::Free(held[i].p, held[i].size);
      held[i].p = nullptr;
    }
  }
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
  for (const Held& h : held) {
    if (!h.p) continue;
    for (std::size_t i = 0; i < h.size; ++i) ASSERT_EQ(h.p[i], h.fill) << h.size << " at " << i;
    const auto at = reinterpret_cast<std::uintptr_t>(h.p);
    spans.emplace_back(at, at + h.size);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
  for (const Held& h : held) {
    if (h.p) BlockPool::Free(h.p, h.size);
  }
}

TEST(BlockPool, AFreedBlockIsHandedOutAgainOnlyForItsOwnSize) {
  void* a = BlockPool::Allocate(200);
  BlockPool::Free(a, 200);
  void* other = BlockPool::Allocate(48);  // another size: not the freed block
  EXPECT_NE(other, a);
  void* again = BlockPool::Allocate(200);
  if (Pooled()) {
    EXPECT_EQ(again, a);
  }
  BlockPool::Free(again, 200);
  BlockPool::Free(other, 48);
}

class alignas(64) WideComponent : public Component {
  GK_COMPONENT(WideComponent)
  float lanes[16] = {};
};

TEST(BlockPool, ObjectsAndComponentsComeFromItAndOverAlignedOnesKeepTheirAlignment) {
  Context context;
  Scene scene(context);
  const bool pooled = Pooled();
  const std::uint64_t before = BlockPool::blocksHandedOut();
  GameObject* object = scene.CreateObject("holder");
  auto* wide = object->AddComponent<WideComponent>();
  EXPECT_TRUE(Aligned(wide, 64));
  wide->lanes[15] = 1;
  if (pooled) {
    EXPECT_GE(BlockPool::blocksHandedOut(), before + 1);  // the object at least
  }
  scene.Destroy(object);
  scene.Sweep();  // frees both through the pool's own delete without complaint
}

}  // namespace
}  // namespace gk
