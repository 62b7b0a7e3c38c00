// AudioSource: a component's sounds, sent to the run's mixer at the end of each frame.
#include "engine/audio/audio_source.h"

#include <cstdio>

#include "engine/audio/audio_clips.h"
#include "engine/core/scene.h"

namespace gk {

// Only the fields are copied. voice_, shots_ and the pending requests keep their defaults, so a
// copy never stops or adjusts a voice its original started.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake) {}

void AudioSource::Reflect(FieldVisitor& v) {
  GK_FIELD(v, clip);
  GK_FIELD(v, volume);
  GK_FIELD(v, pitch);
  GK_FIELD(v, loop);
  GK_FIELD(v, playOnAwake);
}

AudioMixer& AudioSource::mixer() const { return AudioMixer::Of(context()); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Going away, the sounds that end by themselves are left to the mixer: they hold their clip.
  const bool goingAway = destroyed() || scene().ending();
  // A looped voice would never end by itself, so it is stopped even when the source goes away.
  // sentLoop_ is tested because loop may have changed since the voice started.
  if (!goingAway || sentLoop_) {
    Stop();
  } else {
    pendingPlay_ = false;
    // Forgets the id without stopping the voice, which plays on in the mixer.
    voice_ = 0;
  }
  if (!goingAway) {
    AudioMixer& m = mixer();
    for (AudioMixer::VoiceId id : shots_) m.Stop(id);
  }
  shots_.clear();
  pendingShots_.clear();
}

void AudioSource::LateUpdate() {
  // Without a device the mixer's voices move on by the frame's real time, once a frame,
  // before the first source sends this frame's sounds. Here rather than in an Update of its
  // own, so that the hundreds of short sounds of a battle are visited once a frame, not twice.
  const Time& t = time();
  AudioMixer& m = mixer();
  m.Tick(t.frameCount(), t.unscaledDeltaTime());
  Flush(m);
}

void AudioSource::Play() { pendingPlay_ = true; }

void AudioSource::Stop() {
  pendingPlay_ = false;
  if (voice_ != 0) mixer().Stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  // An empty name is resolved now, so changing clip later in the frame does not affect this
  // request; volume and pitch are read at the flush.
  pendingShots_.emplace_back(clipName.empty() ? clip : clipName, volumeScale);
}

bool AudioSource::isPlaying() const {
  return pendingPlay_ || (voice_ != 0 && mixer().IsPlaying(voice_));
}

void AudioSource::Flush(AudioMixer& m) {
  const bool changed = voice_ != 0 && (volume != sentVolume_ || pitch != sentPitch_);
  if (!pendingPlay_ && pendingShots_.empty() && shots_.empty() && !changed) return;
  const AudioClips& clips = AudioClips::Of(context());
  if (pendingPlay_) {
    pendingPlay_ = false;
    if (voice_ != 0) m.Stop(voice_);
    voice_ = 0;
    auto found = clips.Find(clip);
    if (found) {
      voice_ = m.Play(found, volume, pitch, loop);
      sentLoop_ = loop;
    } else if (!clip.empty()) {
      std::fprintf(stderr, "gridkeep: AudioSource on \"%s\": no clip \"%s\"\n",
                   gameObject()->name().c_str(), clip.c_str());
    }
    sentVolume_ = volume;
    sentPitch_ = pitch;
  } else if (changed) {
    m.SetVoice(voice_, volume, pitch);
    sentVolume_ = volume;
    sentPitch_ = pitch;
  }
  for (const auto& [name, scale] : pendingShots_) {
    if (auto found = clips.Find(name)) {
      shots_.push_back(m.Play(found, volume * scale, pitch, false));
    } else {
      std::fprintf(stderr, "gridkeep: AudioSource on \"%s\": no clip \"%s\"\n",
                   gameObject()->name().c_str(), name.c_str());
    }
  }
  pendingShots_.clear();
  std::erase_if(shots_, [&m](AudioMixer::VoiceId id) { return !m.IsPlaying(id); });
}

}  // namespace gk
