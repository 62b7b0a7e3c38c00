// MusicPlayer: the run's music, one looping clip at a time in the mixer's music group, faded
// over into the next when another is asked for. It plays only while an audio device pulls from
// the mixer: a machine without one gets no music at all (and makes none of its clips). One per
// run, in the context: MusicPlayer::Of(context).
#pragma once

#include <string>

#include "engine/audio/audio_mixer.h"

namespace gk {

class Context;

class MusicPlayer {
 public:
  static constexpr float kVolume = 0.35f;      // the loops sit under the effects
  static constexpr float kFadeSeconds = 2.0f;  // a cross-fade's length

  explicit MusicPlayer(Context& context) : context_(&context) {}
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  static MusicPlayer& Of(Context& context);

  // Fades from the loop playing to the clip of that name (kMenuMusic, kBattleMusic, or any clip
  // of the run's AudioClips); "" fades to silence. Asking for the loop playing changes nothing.
  void Play(const std::string& clip);
  // The loop asked for last that plays ("" when none does).
  [[nodiscard]] const std::string& playing() const { return current_; }
  [[nodiscard]] AudioMixer::VoiceId voice() const { return voice_; }

 private:
  Context* context_;               // the run's services: the mixer and the clips
  std::string current_;            // the loop playing
  AudioMixer::VoiceId voice_ = 0;  // its voice in the mixer
};

}  // namespace gk
