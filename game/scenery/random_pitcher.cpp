// RandomPitcher: one draw of the run's generator per sound.
#include "game/scenery/random_pitcher.h"

#include "engine/core/context.h"

namespace gk {

void RandomPitcher::Reflect(FieldVisitor& v) {
  GK_FIELD(v, minRange);
  GK_FIELD(v, maxRange);
  GK_FIELD(v, source);
}

void RandomPitcher::Start() {
  if (!source) return;
  // Both ends included, so equal ends give exactly that pitch.
  source->pitch = context().random().Range(minRange, maxRange);
}

}  // namespace gk
