// RandomPitcher: one draw per sound, from a generator of its own.
#include "game/scenery/random_pitcher.h"

#include "engine/core/context.h"
#include "engine/core/random.h"

namespace gk {

namespace {

// The pitchers' own sequence, one per run and seeded the same every run. Sounds draw from it
// and never from the run's generator, so that adding or removing a sound (a shot's, a
// pop-up's) cannot change an arrow's roll or a spawn point: the game plays the same with or
// without them.
struct PitchRandom {
  Random random{RandomPitcher::kSeed};
};

}  // namespace

void RandomPitcher::Reflect(FieldVisitor& v) {
  GK_FIELD(v, minRange);
  GK_FIELD(v, maxRange);
  GK_FIELD(v, source);
}

Random& RandomPitcher::Generator(Context& context) {
  if (auto* own = context.Find<PitchRandom>()) return own->random;
  return context.Own<PitchRandom>().random;
}

void RandomPitcher::Start() {
  if (!source) return;
  // Both ends included, so equal ends give exactly that pitch.
  source->pitch = Generator(context()).Range(minRange, maxRange);
}

}  // namespace gk
