// AudioSource: plays a clip of the run's AudioClips by name. Play starts it from the start
// (a sound already playing from this source starts over); PlayOneShot adds an overlapping
// sound. With playOnAwake the source plays whenever its object becomes active. Disabling the
// source or deactivating its object stops its sounds; a source that goes away (destroyed, or
// its scene closing) stops its looped sound but lets the others play out in the mixer, so a
// button's click that switches scenes is heard to its end. Changes to `pitch` and `volume`
// reach sounds that are playing at the end of the frame (LateUpdate); a Play asked for during
// a frame starts then too, with the pitch and volume the frame left, so a pitch set in Start is
// heard from the first sample. Sound is not on the scaled clock: it goes on while the game is
// paused.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace gk {

class AudioSource : public Component {
  GK_COMPONENT(AudioSource)

  std::string clip;         // name in AudioClips
  float volume = 1;         // 0 .. 1
  float pitch = 1;          // playback rate
  bool loop = false;        // starts over at the end
  bool playOnAwake = true;  // plays when the object becomes active

  AudioSource() = default;
  AudioSource(const AudioSource& other);

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  // Moves a mixer without a device on (once a frame), then sends what this frame asked for.
  void LateUpdate() override;

  void Play();
  void Stop();
  // An extra sound of another clip (or this source's clip when empty), not looped.
  void PlayOneShot(const std::string& clipName = "", float volumeScale = 1);
  // Playing now or about to start at the end of this frame.
  [[nodiscard]] bool isPlaying() const;

 private:
  // Sends what this frame asked for to the mixer.
  void Flush(AudioMixer& m);
  [[nodiscard]] AudioMixer& mixer() const;

  AudioMixer::VoiceId voice_ = 0;                            // the main sound, 0 when none
  std::vector<AudioMixer::VoiceId> shots_;                   // one-shot sounds still tracked
  std::vector<std::pair<std::string, float>> pendingShots_;  // one-shots of this frame
  bool pendingPlay_ = false;  // Play asked for, to start at LateUpdate
  float sentVolume_ = 1;      // what the mixer has for voice_
  float sentPitch_ = 1;       // what the mixer has for voice_
  bool sentLoop_ = false;     // whether voice_ was started looping
};

}  // namespace gk
