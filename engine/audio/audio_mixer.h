// AudioMixer: plays clips as voices and mixes them into the output the audio device pulls.
//
// Two threads meet here. The game thread starts, stops and adjusts voices (Play, Stop,
// SetVoice) and asks IsPlaying; the audio device's thread calls Mix from its callback. One
// mutex guards the voices; every call holds it only briefly and none allocates while holding
// it in a steady state (voice storage is reserved up front).
//
// Front-end wiring (SDL): open the device at sampleRate() with channels() float channels,
// call AttachDevice(true), and in the callback call Mix(out, frames). With no device the
// mixer still works: the game keeps calling Tick every frame (AudioSource does it), which
// moves the voices on by real time without producing sound, so sounds still end on time.
//
// Pitch scales the playback rate (2 is an octave up and half as long); volume scales the
// amplitude. The mix is clamped to [-1, 1].
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace gk {

class Context;

class AudioMixer {
 public:
  using VoiceId = std::uint32_t;             // 0 is never a voice
  static constexpr int kMaxVoices = 64;      // the oldest voice gives way to a new one
  static constexpr float kMinPitch = 0.01f;  // lower pitches are raised to this
  static constexpr float kMaxPitch = 100.0f;  // higher pitches are lowered to this
  static constexpr float kMaxVolume = 100.0f;  // louder volumes are lowered to this

  explicit AudioMixer(int sampleRate = 44100, int channels = 2);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The run's mixer: the one in the context, else a new one put there.
  static AudioMixer& Of(Context& context);

  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  [[nodiscard]] int channels() const { return channels_; }

  // ---- game thread ----
  // Starts a voice; 0 when `clip` is null or empty.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1,
               bool loop = false);
  void Stop(VoiceId voice);
  void StopAll();
  // Changes a playing voice's volume and pitch.
  void SetVoice(VoiceId voice, float volume, float pitch);
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  [[nodiscard]] int voiceCount() const;
  void SetMasterVolume(float volume);
  [[nodiscard]] float masterVolume() const;

  // Whether an audio device pulls from Mix. Without one, Tick moves the voices on.
  void AttachDevice(bool attached);
  [[nodiscard]] bool deviceAttached() const;
  // Once per frame (further calls in the same frame do nothing): without a device, moves the
  // voices on by `realSeconds`.
  void Tick(std::int64_t frame, float realSeconds);

  // ---- audio thread (or tests) ----
  // Writes `frames` frames of interleaved float samples (channels() per frame) to `out`.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;  // kept alive while it plays
    double position = 0;                    // in clip samples
    float volume = 1;
    float pitch = 1;
    bool loop = false;
  };

  // REQUIRES: mutex_ held. Mixes (out != nullptr) or just advances the voices.
  void Render(float* out, int frames);

  const int sampleRate_;             // output samples per second
  const int channels_;               // 1 or 2, interleaved
  mutable std::mutex mutex_;         // guards everything below
  std::vector<Voice> voices_;        // the playing voices, oldest first
  VoiceId nextId_ = 1;               // ids are never reused
  float masterVolume_ = 1;           // multiplies every voice
  bool deviceAttached_ = false;      // a device's callback calls Mix
  std::int64_t lastTickFrame_ = -1;  // the frame Tick last ran in
  double tickCarry_ = 0;             // fraction of an output frame owed by Tick
};

}  // namespace gk
