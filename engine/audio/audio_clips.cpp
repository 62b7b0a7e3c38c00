// AudioClips: the game's sounds, synthesized from sines, noise and envelopes.
#include "engine/audio/audio_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/context.h"

namespace gk {

namespace {

constexpr float kPi = 3.14159265f;
// The rate as a float, so that dividing a sample index by it gives seconds with a fraction.
constexpr float kRate = static_cast<float>(AudioClips::kSampleRate);

// A fixed noise sequence, so every run makes the same sounds.
class Noise {
 public:
  // Zero is replaced because xorshift maps zero to itself, which would make every value the same.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  // Dividing the 32-bit state by 2^31 and subtracting 1 maps it to [-1, 1]; a state of 2147483648
  // gives 0.
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;  // xorshift32
};

// Starts as silence, which matters to the sounds that add notes or creaks onto the samples instead
// of assigning them. The sample count is rounded down.
AudioClip MakeClip(const char* name, float seconds) {
  AudioClip c;
  c.name = name;
  c.sampleRate = AudioClips::kSampleRate;
  c.samples.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
  return c;
}

// Scales the clip so its loudest sample reaches `peak`, and softens both ends against clicks.
void Finish(AudioClip& c, float peak = 0.8f) {
  float loudest = 0;
  for (float s : c.samples) loudest = std::max(loudest, std::abs(s));
  // A silent clip is left alone, as scaling it would divide by zero.
  if (loudest > 0) {
    // With a loudest sample of 1.6 and a peak of 0.8 everything is halved. This is why the
    // generators may add layers past 1 freely: only the balance between layers counts.
    for (float& s : c.samples) s *= peak / loudest;
  }
  // At most half the clip, so the two ramps never overlap: 100 samples get 50 at each end. An
  // empty clip gets no fade, and the loop's index from the end is never computed. The very first
  // and last samples become 0.
  const std::size_t fade = std::min<std::size_t>(c.samples.size() / 2, 64);
  for (std::size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    c.samples[i] *= k;
    c.samples[c.samples.size() - 1 - i] *= k;
  }
}

// A tone with a few harmonics: the body of the jingles.
float Voice(float phase) {
  // The sum can reach beyond 1; Finish brings the clip back into range.
  return std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.15f * std::sin(3 * phase);
}

AudioClip BowTwang() {
  AudioClip c = MakeClip("BowTwang", 0.35f);
  // Each sound seeds its own generator, so its noise does not depend on which sounds were made
  // before it.
  Noise noise(11);
  float phase = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Starts 6% sharp at about 208 Hz and falls to about 200 Hz after 25 ms, on its way to 196.
    const float f = 196.0f * (1.0f + 0.06f * std::exp(-t * 40));  // the string settles
    // The phase is summed sample by sample because the pitch moves; 2 * kPi * f * t with a
    // changing f would not sound at f. The other gliding sounds do the same.
    phase += 2 * kPi * f / kRate;
    const float string = Voice(phase) * std::exp(-t * 11);
    // The snap is down to 5% after 10 ms, while the string still has about 90% of its level.
    const float snap = noise.Next() * std::exp(-t * 300) * 0.6f;
    c.samples[i] = string + snap;
  }
  Finish(c);
  return c;
}

AudioClip WingFlap() {
  AudioClip c = MakeClip("WingFlap", 0.5f);
  Noise noise(37);
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Two beats a loop, each a swell of air that is cut off by the down-stroke.
    const float beat = std::fmod(t, 0.25f) / 0.25f;
    // The sine is 0 at both ends of a beat, so the wrap every 0.25 s makes no jump. The decay
    // pulls the loudest point forward to about a quarter of the beat.
    const float swell = std::sin(kPi * beat) * std::exp(-beat * 3);
    // A one-pole low-pass: `low` moves 8% of the way to each new noise value. A larger factor lets
    // more treble through, as in the other sounds that use this step.
    low += 0.08f * (noise.Next() - low);  // the rush stays low and soft
    c.samples[i] = low * swell * 4;
  }
  Finish(c);
  return c;
}

AudioClip HammerClang() {
  AudioClip c = MakeClip("HammerClang", 0.7f);
  Noise noise(41);
  // Iron on stone: a dull knock under a few clashing partials that ring out unevenly.
  const float partials[][3] = {
      {310, 1.0f, 9}, {847, 0.7f, 12}, {1523, 0.45f, 16}, {2391, 0.3f, 22}};
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    float ring = 0;
    // Each row is frequency, gain and decay per second. The higher partials die sooner: the 310 Hz
    // one falls to 37% in about 111 ms, the 2391 Hz one in about 45 ms. The frequencies are not
    // multiples of the lowest, which makes the ring metallic.
    for (const auto& [f, gain, decay] : partials)
      ring += gain * std::sin(2 * kPi * f * t) * std::exp(-t * decay);
    low += 0.2f * (noise.Next() - low);
    const float knock = low * std::exp(-t * 45) * 3;
    c.samples[i] = ring * 0.6f + knock;
  }
  Finish(c);
  return c;
}

AudioClip FireballWhoosh() {
  AudioClip c = MakeClip("FireballWhoosh", 0.6f);
  Noise noise(23);
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    // The 0.6 must match the length given to MakeClip, or the sweep and swell would not close at
    // the clip's end.
    const float t = static_cast<float>(i) / 0.6f / kRate;  // 0 .. 1 over the clip
    const float cutoff = 300 + 2500 * std::sin(kPi * t);   // opens, then closes
    // The low-pass factor for a cutoff in Hz, always between 0 and 1. The cutoff runs from 300 Hz
    // to 2800 at mid-clip and back, so the noise brightens and dulls again.
    const float a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    low += a * (noise.Next() - low);
    const float swell = std::sin(kPi * t);
    c.samples[i] = low * swell * swell;
  }
  Finish(c, 0.7f);
  return c;
}

AudioClip MortarThump() {
  AudioClip c = MakeClip("MortarThump", 0.5f);
  Noise noise(37);
  float phase = 0;
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Drops from 120 Hz toward 45.
    const float f = 45 + 75 * std::exp(-t * 12);
    phase += 2 * kPi * f / kRate;
    low += 0.05f * (noise.Next() - low);
    // The noise fades much faster than the tone, so it colours only the onset.
    c.samples[i] = std::sin(phase) * std::exp(-t * 7) + low * 3 * std::exp(-t * 25);
  }
  Finish(c, 0.9f);
  return c;
}

AudioClip PotionPop() {
  AudioClip c = MakeClip("PotionPop", 0.15f);
  float phase = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Rises from 400 to 1200 Hz over the clip; 0.15 is the clip's length and must change with it.
    const float f = 400 + 800 * (t / 0.15f);
    phase += 2 * kPi * f / kRate;
    c.samples[i] = std::sin(phase) * std::exp(-t * 35);
  }
  Finish(c, 0.7f);
  return c;
}

AudioClip CoinDing() {
  AudioClip c = MakeClip("CoinDing", 0.5f);
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Two steady tones about a fifth apart. The upper one is quieter and fades faster, so the tail
    // is mostly the lower one. With constant pitch the phase can come straight from t.
    c.samples[i] = std::sin(2 * kPi * 1318.5f * t) * std::exp(-t * 9) +
                   0.6f * std::sin(2 * kPi * 1975.5f * t) * std::exp(-t * 14);
  }
  Finish(c, 0.6f);
  return c;
}

AudioClip Click() {
  AudioClip c = MakeClip("Click", 0.03f);
  Noise noise(41);
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // By the clip's end, at 30 ms, the decay has brought this to about 0.25%.
    c.samples[i] = (0.5f * noise.Next() + std::sin(2 * kPi * 2000 * t)) * std::exp(-t * 200);
  }
  Finish(c, 0.5f);
  return c;
}

// Notes (Hz, start, length in seconds) played one after another with a soft attack each.
struct Note {
  float hz;
  float start;
  float length;
};

// Adds each note to what is there, so notes may overlap or start together as a chord. `count` must
// not exceed the array, whose size is not visible through the pointer.
void PlayNotes(AudioClip& c, const Note* notes, int count, float decay) {
  for (int n = 0; n < count; ++n) {
    const Note& note = notes[n];
    const auto first = static_cast<std::size_t>(note.start * kRate);
    const auto last =
        std::min(c.samples.size(), static_cast<std::size_t>((note.start + note.length) * kRate));
    // `last` is capped at the clip's end, so a longer note is cut off, and one starting past the
    // end plays nothing.
    for (std::size_t i = first; i < last; ++i) {
      const float t = static_cast<float>(i - first) / kRate;
      const float attack = std::min(1.0f, t / 0.01f);
      // Ramps down over the last 30 ms: a 0.16 s note holds until 0.13 s, then falls to 0.
      const float release = std::min(1.0f, (note.length - t) / 0.03f);
      const float vibrato = 1 + 0.004f * std::sin(2 * kPi * 5 * t);
      c.samples[i] +=
          Voice(2 * kPi * note.hz * vibrato * t) * attack * release * std::exp(-t * decay);
    }
  }
}

AudioClip VictoryJingle() {
  AudioClip c = MakeClip("VictoryJingle", 1.3f);
  const Note notes[] = {{523.25f, 0.00f, 0.16f},
                        {659.25f, 0.15f, 0.16f},
                        {783.99f, 0.30f, 0.16f},
                        {1046.5f, 0.45f, 0.80f},
                        {783.99f, 0.45f, 0.80f}};
  // The last two notes share a start and form the closing chord; they end at 1.25 s, inside the
  // clip.
  PlayNotes(c, notes, 5, 2.5f);
  Finish(c, 0.7f);
  return c;
}

AudioClip DefeatTone() {
  AudioClip c = MakeClip("DefeatTone", 1.3f);
  const Note notes[] = {{392.0f, 0.0f, 0.35f}, {311.13f, 0.33f, 0.35f}, {261.63f, 0.66f, 0.64f}};
  // The last note ends at 1.30 s, exactly the clip's length, so lengthening it needs a longer
  // clip.
  PlayNotes(c, notes, 3, 1.5f);
  Finish(c, 0.7f);
  return c;
}

AudioClip MillCreak() {
  AudioClip c = MakeClip("MillCreak", 2.0f);
  Noise noise(53);
  // Two creaks a turn: a rough, slightly wandering low sawtooth under a swell.
  const float starts[] = {0.25f, 1.15f};
  // The creaks fill 0.25 to 0.80 s and 1.15 to 1.70 s with silence around them. The noise runs on
  // from one to the next, so they differ slightly.
  for (float start : starts) {
    float phase = 0;
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(0.55f * kRate);
    for (std::size_t k = 0; k < count && first + k < c.samples.size(); ++k) {
      const float t = static_cast<float>(k) / kRate;
      const float f = 85 + 25 * std::sin(2 * kPi * 1.7f * t) + 6 * noise.Next();
      // Counted in cycles here, not radians; dropping the whole part keeps it in [0, 1), which the
      // next line turns into a sawtooth from -1 to 1.
      phase += f / kRate;
      phase -= std::floor(phase);
      const float saw = 2 * phase - 1;
      // 0.55 is the creak's length, as in `count`, so each creak starts and ends at zero.
      const float swell = std::sin(kPi * t / 0.55f);
      c.samples[first + k] += (saw * 0.8f + 0.2f * noise.Next()) * swell * swell;
    }
  }
  Finish(c, 0.4f);
  return c;
}

AudioClip HitThud() {
  AudioClip c = MakeClip("HitThud", 0.12f);
  Noise noise(59);
  float phase = 0;
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Falls from 380 Hz toward 160, most of the way within the first 40 ms.
    const float f = 160 + 220 * std::exp(-t * 60);
    phase += 2 * kPi * f / kRate;
    low += 0.3f * (noise.Next() - low);
    c.samples[i] = std::sin(phase) * std::exp(-t * 35) + low * std::exp(-t * 90);
  }
  Finish(c, 0.6f);
  return c;
}

AudioClip EnemyDeath() {
  AudioClip c = MakeClip("EnemyDeath", 0.4f);
  Noise noise(61);
  float phase = 0;
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // A short falling groan over a puff of dust.
    const float f = 330 * std::exp(-t * 3.5f);
    // The pitch slides from 330 Hz to about 81 at the end of the clip.
    phase += 2 * kPi * f / kRate;
    const float groan = (std::sin(phase) + 0.4f * std::sin(2 * phase)) * std::exp(-t * 6);
    low += 0.08f * (noise.Next() - low);
    // The puff is loudest at 0.2 s, halfway through, and starts from zero, so only the groan needs
    // the 10 ms attack below.
    const float puff = low * 2.5f * std::sin(kPi * std::min(1.0f, t / 0.4f));
    c.samples[i] = groan * std::min(1.0f, t / 0.01f) + puff;
  }
  Finish(c, 0.6f);
  return c;
}

AudioClip KeepHit() {
  AudioClip c = MakeClip("KeepHit", 0.6f);
  Noise noise(67);
  float phase = 0;
  float low = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // A heavy blow on stone: a low boom with a rattle of rubble.
    const float f = 70 + 50 * std::exp(-t * 20);
    phase += 2 * kPi * f / kRate;
    low += 0.15f * (noise.Next() - low);
    // The last factor swings between 0.2 and 1.0, 23 times a second, which breaks the noise into a
    // rattle.
    const float rattle = low * std::exp(-t * 9) * (0.6f + 0.4f * std::sin(2 * kPi * 23 * t));
    c.samples[i] = std::sin(phase) * std::exp(-t * 6) + 1.5f * rattle;
  }
  Finish(c, 0.85f);
  return c;
}

AudioClip WaveHorn() {
  AudioClip c = MakeClip("WaveHorn", 1.1f);
  // Two horn calls, the second longer and a fourth higher.
  const Note notes[] = {{196.0f, 0.0f, 0.3f}, {261.63f, 0.32f, 0.78f}};
  // Unlike PlayNotes, this sums the phase per note, as each call slides in pitch. The calls do not
  // overlap, and the second ends with the clip at 1.1 s.
  for (const Note& note : notes) {
    const auto first = static_cast<std::size_t>(note.start * kRate);
    const auto last =
        std::min(c.samples.size(), static_cast<std::size_t>((note.start + note.length) * kRate));
    float phase = 0;
    for (std::size_t i = first; i < last; ++i) {
      const float t = static_cast<float>(i - first) / kRate;
      const float attack = std::min(1.0f, t / 0.06f);
      const float release = std::min(1.0f, (note.length - t) / 0.12f);
      // Each call starts 2% flat: the first at about 192 Hz, rising to 196.
      const float f = note.hz * (1 - 0.02f * std::exp(-t * 12));  // the lip slides up
      phase += 2 * kPi * f / kRate;
      // Brassy: odd and even partials growing with the swell.
      const float bright = 0.3f + 0.5f * attack;
      // `bright` goes from 0.3 to 0.8 during the 60 ms attack, so the second harmonic grows from
      // 0.18 to 0.48 of the fundamental.
      const float s = std::sin(phase) + bright * 0.6f * std::sin(2 * phase) +
                      bright * 0.45f * std::sin(3 * phase) + bright * 0.25f * std::sin(4 * phase);
      c.samples[i] += s * attack * release;
    }
  }
  Finish(c, 0.6f);
  return c;
}

}  // namespace

AudioClips::AudioClips() {
  // Every sound is synthesized here, up front. A new generator must be added to this list before
  // Find can return its clip.
  for (AudioClip (*make)() :
       {BowTwang, FireballWhoosh, MortarThump, PotionPop, CoinDing, Click, VictoryJingle,
        DefeatTone, MillCreak, HitThud, EnemyDeath, KeepHit, WaveHorn, WingFlap, HammerClang}) {
    Add(make());
  }
}

// Creates the clips on the first call for a context; later calls find the same set, which the
// context owns.
AudioClips& AudioClips::Of(Context& context) {
  if (AudioClips* c = context.Find<AudioClips>()) return *c;
  return context.Own<AudioClips>();
}

// Gives nullptr for an unknown name. The shared pointer keeps a clip alive for its holder even if
// Add later replaces it.
std::shared_ptr<const AudioClip> AudioClips::Find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void AudioClips::Add(AudioClip clip) {
  // Copied first, because the clip, name included, is moved away on the next line. A clip with a
  // name already in use replaces the earlier one.
  std::string name = clip.name;
  clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

std::vector<std::string> AudioClips::names() const {
  std::vector<std::string> out;
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace gk
