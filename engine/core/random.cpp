// Random: ranges drawn from the raw generator so results do not depend on the library's
// distributions, which the standard leaves open.
#include "engine/core/random.h"

#include <cmath>

namespace gk {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r = engine_();
  while (r >= limit) r = engine_();
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return ScaleToRange(engine_(), minInclusive, maxInclusive);
}

float Random::ScaleToRange(std::uint64_t raw, float minInclusive, float maxInclusive) {
  constexpr std::uint64_t kSteps = 1u << 24;  // a float's mantissa
  const std::uint64_t r = raw % (kSteps + 1);
  const float t = static_cast<float>(r) / static_cast<float>(kSteps);
  // lerp is exact at both ends; min + (max - min) * 1 can miss max by a rounding step.
  return std::lerp(minInclusive, maxInclusive, t);
}

}  // namespace gk
