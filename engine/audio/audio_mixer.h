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
// amplitude. Every voice belongs to a group (effects or music); what is heard is the voice's
// volume times its group's volume times the master volume, and nothing while muted. A voice
// can fade to another volume over some seconds of output (and stop when it reaches it): the
// music's cross-fades. The mix is clamped to [-1, 1].
//
// Sounds that end by themselves are kept from piling up by clip: a shell's blast on a crowd asks
// for one knock per enemy in the same instant, and identical sounds started together only add
// up to a louder, clipped copy of one. A clip starts again only kClipGapSeconds of output after
// its last start (sooner is dropped: Play returns 0), and at most kVoicesPerClip of its voices
// sound at once: a further one takes the place of the oldest, which fades out over
// kStealFadeSeconds rather than being cut off with a click. Looped voices are exempt.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace gk {

class Context;

// The mixer's groups of voices, each with its own volume.
enum class AudioGroup : int { kEffects = 0, kMusic = 1 };

class AudioMixer {
 public:
  static constexpr int kGroupCount = 2;
  using VoiceId = std::uint32_t;                      // 0 is never a voice
  static constexpr int kMaxVoices = 64;               // the oldest effect gives way to a new voice
  static constexpr float kMinPitch = 0.01f;           // lower pitches are raised to this
  static constexpr float kMaxPitch = 100.0f;          // higher pitches are lowered to this
  static constexpr float kMaxVolume = 100.0f;         // louder volumes are lowered to this
  static constexpr int kVoicesPerClip = 4;            // voices of one clip at once (loops aside)
  static constexpr float kClipGapSeconds = 0.02f;     // least output time between its starts
  static constexpr float kStealFadeSeconds = 0.005f;  // a voice that gives way fades this long

  explicit AudioMixer(int sampleRate = 44100, int channels = 2);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The run's mixer: the one in the context, else a new one put there.
  static AudioMixer& Of(Context& context);

  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  [[nodiscard]] int channels() const { return channels_; }

  // ---- game thread ----
  // Starts a voice; 0 when `clip` is null or empty, or when a voice of the same clip (not a
  // loop) started less than kClipGapSeconds of output ago.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1,
               bool loop = false, AudioGroup group = AudioGroup::kEffects);
  void Stop(VoiceId voice);
  void StopAll();
  // Changes a playing voice's volume and pitch.
  void SetVoice(VoiceId voice, float volume, float pitch);
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  [[nodiscard]] int voiceCount() const;
  // Moves a playing voice's volume to `volume` over `seconds` of output, then stops it when
  // `stopAtEnd`; a later SetVoice or FadeVoice replaces the fade.
  void FadeVoice(VoiceId voice, float volume, float seconds, bool stopAtEnd);
  [[nodiscard]] float voiceVolume(VoiceId voice) const;  // 0 when it is not playing
  void SetMasterVolume(float volume);
  [[nodiscard]] float masterVolume() const;
  // Volumes 0 .. 1 of the groups (louder values are lowered to 1).
  void SetGroupVolume(AudioGroup group, float volume);
  [[nodiscard]] float groupVolume(AudioGroup group) const;
  void SetMuted(bool muted);
  [[nodiscard]] bool muted() const;
  // What one sample of a voice of `group` at volume 1 is multiplied by now.
  [[nodiscard]] float Gain(AudioGroup group) const;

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
    int group = 0;              // AudioGroup as an index
    float fadeTo = 0;           // the volume a fade ends at
    float fadeStep = 0;         // volume change per output frame
    std::int64_t fadeLeft = 0;  // output frames the fade still takes; 0 when not fading
    bool stopAfterFade = false;
    std::int64_t startedAt = 0;  // clock_ when it started
  };

  // REQUIRES: mutex_ held. Whether a new voice of `clip` may start; if so, makes room for it
  // among the voices of that clip (the oldest starts to fade out).
  bool AdmitClip(const AudioClip* clip);

  // REQUIRES: mutex_ held. Moves a voice's fade on by `frames` output frames; true when the
  // voice is to stop.
  static bool AdvanceFade(Voice& v, int frames);

  // REQUIRES: mutex_ held. Mixes (out != nullptr) or just advances the voices.
  void Render(float* out, int frames);

  const int sampleRate_;                      // output samples per second
  const int channels_;                        // 1 or 2, interleaved
  mutable std::mutex mutex_;                  // guards everything below
  std::vector<Voice> voices_;                 // the playing voices, oldest first
  VoiceId nextId_ = 1;                        // ids are never reused
  float masterVolume_ = 1;                    // multiplies every voice
  float groupVolumes_[kGroupCount] = {1, 1};  // multiply the voices of each group
  bool muted_ = false;                        // silences the mix, voices go on
  bool deviceAttached_ = false;               // a device's callback calls Mix
  std::int64_t lastTickFrame_ = -1;           // the frame Tick last ran in
  double tickCarry_ = 0;                      // fraction of an output frame owed by Tick
  std::int64_t clock_ = 0;                    // output frames mixed or advanced so far
};

}  // namespace gk
