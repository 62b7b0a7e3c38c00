// ParticleSettings: what every particle system of the run shares: the density multiplier of
// the quality setting (the front end sets it from the quality level; 1 keeps each system's own
// emission, 0.5 halves it, 0 emits nothing) and the generator particles draw from. Particles
// have a generator of their own, seeded per run, so that the look of effects (and the
// quality setting's density) can never change the game's own random sequence.
#pragma once

#include <cstdint>

#include "engine/core/random.h"

namespace gk {

class Context;

class ParticleSettings {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

  // The run's settings: the ones in the context, else new defaults put there.
  static ParticleSettings& Of(Context& context);

  [[nodiscard]] float density() const { return density_; }
  // Clamped to [0, 4].
  void SetDensity(float density);

  [[nodiscard]] Random& random() { return random_; }
  void Seed(std::uint64_t seed) { random_.Seed(seed); }

 private:
  float density_ = 1;            // multiplies rates and burst counts
  Random random_{kDefaultSeed};  // particles' own sequence
};

}  // namespace gk
