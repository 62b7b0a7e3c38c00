// RandomPitcher: gives a sound a random pitch once, before its first frame, so repeated copies
// of one effect do not all sound alike.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class RandomPitcher : public Component {
  GK_COMPONENT(RandomPitcher)

  float minRange = 1;       // lowest pitch
  float maxRange = 1;       // highest pitch
  Ref<AudioSource> source;  // the sound whose pitch is set; without one nothing happens

  void Reflect(FieldVisitor& v) override;
  void Start() override;
};

}  // namespace gk
