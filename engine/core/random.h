// Random: the run's one seedable generator. The same seed and the same input give the same run.
#pragma once

#include <cstdint>
#include <random>

namespace gk {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  [[nodiscard]] int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive], both ends reachable.
  [[nodiscard]] float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  [[nodiscard]] float Value() { return Range(0.0f, 1.0f); }

  // How a raw draw becomes a float: raw % (2^24 + 1) steps of 2^-24 between the ends, each
  // end reached exactly (the lowest and the highest step). Public so tests can check the ends.
  [[nodiscard]] static float ScaleToRange(std::uint64_t raw, float minInclusive, float maxInclusive);

 private:
  std::mt19937_64 engine_;  // its sequence is fixed by the standard, so runs repeat anywhere
};

}  // namespace gk
