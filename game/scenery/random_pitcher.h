// RandomPitcher: gives a sound a random pitch once, before its first frame, so repeated copies
// of one effect do not all sound alike. The pitches come from a generator of the sounds' own
// (seeded the same every run), never from the run's: sounds cannot change how a game plays.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"

namespace gk {

class RandomPitcher : public Component {
  GK_COMPONENT(RandomPitcher)

  static constexpr std::uint64_t kSeed = 0x5EED5EED1234ull;  // of the pitchers' generator

  float minRange = 1;       // lowest pitch
  float maxRange = 1;       // highest pitch
  Ref<AudioSource> source;  // the sound whose pitch is set; without one nothing happens

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // The pitchers' generator of this run (made on first use).
  [[nodiscard]] static Random& Generator(Context& context);
};

}  // namespace gk
