// ParticleSettings: what every particle system of the run shares: the density multiplier of
// the quality setting (the front end sets it from the quality level; 1 keeps each system's own
// emission, 0.5 halves it, 0 emits nothing) and the generator particles draw from. Particles
// have a generator of their own, seeded per run, so that the look of effects (and the
// quality setting's density) can never change the game's own random sequence.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/random.h"

namespace gk {

class Context;

class ParticleSettings {
 public:
  static constexpr std::uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;
  // No system holds more live particles than this, whatever its maxParticles says, and all
  // systems together no more than kMaxParticlesInAll: an effect with a huge rate costs a
  // bounded amount of memory and time.
  static constexpr int kMaxParticlesPerSystem = 10000;
  static constexpr int kMaxParticlesInAll = 50000;

  // The run's settings: the ones in the context, else new defaults put there.
  static ParticleSettings& Of(Context& context);

  [[nodiscard]] float density() const { return density_; }
  // Clamped to [0, 4].
  void SetDensity(float density);

  [[nodiscard]] Random& random() { return random_; }
  void Seed(std::uint64_t seed) { random_.Seed(seed); }

  // Live particles of every system of the run; systems report their changes.
  [[nodiscard]] int liveParticles() const { return live_; }
  void AddLive(int change) { live_ = std::max(0, live_ + change); }

 private:
  int live_ = 0;                 // live particles of all systems
  float density_ = 1;            // multiplies rates and burst counts
  Random random_{kDefaultSeed};  // particles' own sequence
};

}  // namespace gk
