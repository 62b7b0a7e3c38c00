// AudioClip: a sound as mono PCM samples in [-1, 1] at a sample rate. Clips are made once and
// never change, so the audio thread may read them while the game thread holds them too.
#pragma once

#include <string>
#include <vector>

namespace gk {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;      // samples per second
  std::vector<float> samples;  // mono, in [-1, 1]

  [[nodiscard]] float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0;
  }
};

}  // namespace gk
