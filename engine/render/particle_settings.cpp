// ParticleSettings: the run's particle density and generator.
#include "engine/render/particle_settings.h"

#include <algorithm>

#include "engine/core/context.h"

namespace gk {

ParticleSettings& ParticleSettings::Of(Context& context) {
  if (ParticleSettings* s = context.Find<ParticleSettings>()) return *s;
  return context.Own<ParticleSettings>();
}

void ParticleSettings::SetDensity(float density) {
  // NaN fails both comparisons of clamp's contract; treat it as "no particles".
  density_ = density == density ? std::clamp(density, 0.0f, 4.0f) : 0.0f;
}

}  // namespace gk
