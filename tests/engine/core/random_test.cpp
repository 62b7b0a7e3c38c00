// Random: integer ranges exclude their upper bound, float ranges reach both ends, and a seed
// repeats its run.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace gk {
namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundAndReachEveryOtherValue) {
  // The last pair is the lowest int and its successor, written as a subtraction because 2147483648
  // does not fit an int literal.
  const std::pair<int, int> cases[] = {
      {0, 3}, {-2, 2}, {5, 6}, {0, 360}, {-2147483647 - 1, -2147483647}};
  Random random(301);
  for (const auto& [lo, hi] : cases) {
    SCOPED_TRACE(::testing::Message() << lo << ".." << hi);
    std::set<int> seen;
    // The widest range has 360 values, so 20000 even draws give each about 55 hits; the fixed seed
    // makes every run repeat the same draws.
    for (int i = 0; i < 20000; ++i) {
      const int v = random.Range(lo, hi);
      ASSERT_GE(v, lo);
      ASSERT_LT(v, hi);
      seen.insert(v);
    }
    // Widening before the subtraction keeps the width from overflowing int; -2..2 must yield 4
    // distinct values.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(hi) - lo));
  }
  EXPECT_EQ(random.Range(3, 3), 3);  // an empty range gives its lower end
  EXPECT_EQ(random.Range(4, 1), 4);
}

TEST(Random, FloatRangesReachBothEndsExactly) {
  const std::pair<float, float> cases[] = {
      {0, 1}, {0.1f, 0.7f}, {-3.3f, 1e-3f}, {2.5f, 2.5f}, {-1e6f, 7.77f}};
  // Raw draws run from 0 to 2^24 inclusive, so the upper end has a draw of its own.
  constexpr std::uint64_t kTop = 1u << 24;
  Random random(7);
  for (const auto& [lo, hi] : cases) {
    SCOPED_TRACE(::testing::Message() << lo << ".." << hi);
    EXPECT_EQ(Random::ScaleToRange(0, lo, hi), lo);
    EXPECT_EQ(Random::ScaleToRange(kTop, lo, hi), hi);
    EXPECT_EQ(Random::ScaleToRange(kTop + 1, lo, hi), lo);  // the draw wraps
    float previous = lo;
    // Steps of 262144 give 65 samples, the last landing exactly on kTop.
    for (std::uint64_t raw = 0; raw <= kTop; raw += kTop / 64) {
      const float v = Random::ScaleToRange(raw, lo, hi);
      EXPECT_GE(v, previous);  // monotonic, so nothing falls outside the ends
      EXPECT_LE(v, hi);
      previous = v;
    }
    for (int i = 0; i < 1000; ++i) {
      const float v = random.Range(lo, hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
}

TEST(Random, TheSameSeedRepeatsTheRun) {
  Random a(42);
  Random b(42);
  Random c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // Unlike ||, |= still evaluates its right side once differs is true, so c keeps drawing in
    // step with a.
    differs |= x != c.Range(0, 1000);
    EXPECT_EQ(a.Value(), b.Value());
    (void)c.Value();
  }
  EXPECT_TRUE(differs);
  // Seeding again after 200 draws must leave no trace of them.
  a.Seed(42);
  Random fresh(42);
  EXPECT_EQ(a.Range(0, 1 << 30), fresh.Range(0, 1 << 30));
}

}  // namespace
}  // namespace gk
