// MusicClips: chords, pads and plucks written into a looping buffer.
#include "engine/audio/music_clips.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gk {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRate = 44100;

// A note's frequency from its number (69 = A4 at 440 Hz).
float Hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

class Loop {
 public:
  Loop(const char* name, float seconds) {
    clip_.name = name;
    clip_.sampleRate = kRate;
    clip_.samples.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
  }

  // A soft pad: a few detuned sines with a slow swell in and out over the note.
  void Pad(float start, float length, int midi, float amp) {
    const float f = Hz(midi);
    Write(start, length, [&](float t) {
      const float swell = std::sin(kPi * std::min(1.0f, t / length));
      const float tone = std::sin(2 * kPi * f * t) + 0.5f * std::sin(2 * kPi * f * 1.003f * t) +
                         0.2f * std::sin(4 * kPi * f * t);
      return tone * swell * swell * amp;
    });
  }

  // A plucked note: a bright start that dies away.
  void Pluck(float start, float length, int midi, float amp, float decay) {
    const float f = Hz(midi);
    Write(start, length, [&](float t) {
      const float attack = std::min(1.0f, t * 200);
      const float env = attack * std::exp(-t * decay);
      const float tone = std::sin(2 * kPi * f * t) + 0.3f * std::sin(4 * kPi * f * t) +
                         0.1f * std::sin(6 * kPi * f * t);
      return tone * env * amp;
    });
  }

  // A soft drum: a low sine falling in pitch.
  void Thump(float start, float amp) {
    float phase = 0;
    Write(start, 0.3f, [&](float t) {
      phase += 2 * kPi * (55 + 70 * std::exp(-t * 30)) / kRate;
      return std::sin(phase) * std::exp(-t * 14) * std::min(1.0f, t * 400) * amp;
    });
  }

  // Scales the loop to a quiet peak; the ends need no fade, they join.
  AudioClip Take(float peak) {
    float loudest = 0;
    for (float s : clip_.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0) {
      for (float& s : clip_.samples) s *= peak / loudest;
    }
    return std::move(clip_);
  }

 private:
  // Adds `sample(t)` for t in [0, length) from `start`, wrapping past the end to the start.
  template <class F>
  void Write(float start, float length, F&& sample) {
    const std::size_t size = clip_.samples.size();
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t k = 0; k < count; ++k) {
      const float t = static_cast<float>(k) / kRate;
      clip_.samples[(first + k) % size] += sample(t);
    }
  }

  AudioClip clip_;  // being written
};

}  // namespace

AudioClip MakeMenuMusic() {
  // C - Am - F - G, four seconds each; pads under a slow arpeggio.
  Loop loop(kMenuMusic, 16);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int c = 0; c < 4; ++c) {
    const float at = static_cast<float>(c) * 4;
    for (int note : chords[c]) loop.Pad(at, 4.4f, note - 12, 0.22f);
    for (int step = 0; step < 8; ++step) {
      const int note = chords[c][step % 3] + (step >= 3 && step < 6 ? 12 : 0);
      loop.Pluck(at + static_cast<float>(step) * 0.5f, 1.4f, note, 0.18f, 3.5f);
    }
  }
  return loop.Take(0.5f);
}

AudioClip MakeBattleMusic() {
  // Am - F - C - G, one and a half seconds each, twice; a bass pulse in eighths and a drum.
  Loop loop(kBattleMusic, 12);
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
  constexpr float kChord = 1.5f;
  for (int bar = 0; bar < 8; ++bar) {
    const int* chord = chords[bar % 4];
    const float at = static_cast<float>(bar) * kChord;
    for (int i = 0; i < 3; ++i) loop.Pad(at, kChord + 0.2f, chord[i], 0.12f);
    for (int eighth = 0; eighth < 8; ++eighth) {
      const float t = at + static_cast<float>(eighth) * (kChord / 8);
      loop.Pluck(t, 0.3f, chord[0] - 24, 0.35f, 12);
      if (eighth % 2 == 0) loop.Thump(t, eighth % 4 == 0 ? 0.5f : 0.25f);
    }
    if (bar % 2 == 1) loop.Pluck(at + kChord * 0.5f, 0.9f, chord[2] + 12, 0.12f, 5);
  }
  return loop.Take(0.5f);
}

}  // namespace gk
