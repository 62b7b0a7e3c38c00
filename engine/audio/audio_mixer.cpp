// AudioMixer: voices, resampling by pitch, and the mix the audio device pulls.
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/context.h"

namespace gk {

namespace {

// Values from content or code that would stall or blow up a voice are brought into range.
// An endless pitch would step a looping voice to a NaN position, an endless volume would
// turn silence into NaN; NaN itself takes the low end.
float SafePitch(float pitch) {
  // The comparison is written so that NaN fails it and takes the minimum; testing for `pitch <
  // kMinPitch` instead would let NaN through.
  return pitch >= AudioMixer::kMinPitch ? std::min(pitch, AudioMixer::kMaxPitch)
                                        : AudioMixer::kMinPitch;
}
float SafeVolume(float volume) { return volume > 0 ? std::min(volume, AudioMixer::kMaxVolume) : 0; }

}  // namespace

// Any channel count other than 1 means stereo, and a rate of zero or less becomes 44100, because
// Render divides by the rate.
AudioMixer::AudioMixer(int sampleRate, int channels)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels == 1 ? 1 : 2) {
  // Play keeps the list within kMaxVoices, so its storage need not grow while sounds are playing.
  voices_.reserve(kMaxVoices);
}

AudioMixer& AudioMixer::Of(Context& context) {
  if (AudioMixer* m = context.Find<AudioMixer>()) return *m;
  return context.Own<AudioMixer>();
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume,
                                     float pitch, bool loop, AudioGroup group) {
  // Render relies on this check: an empty clip would have no sample to read and no length to wrap
  // a loop by. The id 0 means that no voice was started.
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  std::lock_guard lock(mutex_);
  // Loops skip the per-clip limits. The check comes before the eviction below, so a refused sound
  // never costs another voice its place.
  if (!loop && !AdmitClip(clip.get())) return 0;
  if (static_cast<int>(voices_.size()) >= kMaxVoices) {
    // The oldest effect gives way; the music only when nothing else plays.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) {
      return v.group != static_cast<int>(AudioGroup::kMusic);
    });
    voices_.erase(oldest != voices_.end() ? oldest : voices_.begin());
  }
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  v.volume = SafeVolume(volume);
  v.pitch = SafePitch(pitch);
  v.loop = loop;
  // The clamp lets Render index groupVolumes_ without checking.
  v.group = std::clamp(static_cast<int>(group), 0, kGroupCount - 1);
  v.startedAt = clock_;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

// REQUIRES: mutex_ is held. Applies two limits to effects sharing the same clip object: a minimum
// gap between starts, and a number sounding at once, where the oldest fades out to make room for
// the new one.
bool AudioMixer::AdmitClip(const AudioClip* clip) {
  // Voices already fading out to stop do not count: they are on their way out.
  Voice* oldest = nullptr;
  const Voice* youngest = nullptr;
  int count = 0;
  for (Voice& v : voices_) {
    if (v.clip.get() != clip || v.loop || (v.stopAfterFade && v.fadeTo == 0)) continue;
    if (!oldest) oldest = &v;
    youngest = &v;
    ++count;
  }
  const auto gap = static_cast<std::int64_t>(kClipGapSeconds * static_cast<float>(sampleRate_));
  // The gap is tested before any voice is faded, so a refusal changes nothing. The clock moves
  // only in Render, so starts between two renders are zero frames apart and, with a positive gap,
  // only the first is admitted.
  if (youngest && clock_ - youngest->startedAt < gap) return false;
  if (count >= kVoicesPerClip) {
    // At least one frame avoids dividing by zero in the step. A volume of 0.6 over 300 frames
    // falls by 0.002 a frame, which ends the old voice without the click of a sudden cut.
    const auto frames = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(kStealFadeSeconds * static_cast<float>(sampleRate_)));
    oldest->fadeTo = 0;
    oldest->stopAfterFade = true;
    oldest->fadeLeft = frames;
    oldest->fadeStep = -oldest->volume / static_cast<float>(frames);
  }
  return true;
}

// Cuts the voice off at once; FadeVoice with stopAtEnd gives a soft ending. An id that has already
// ended matches nothing, so late calls do no harm.
void AudioMixer::Stop(VoiceId voice) {
  if (voice == 0) return;
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioMixer::SetVoice(VoiceId voice, float volume, float pitch) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.id != voice) continue;
    v.volume = SafeVolume(volume);
    v.pitch = SafePitch(pitch);
    // A direct setting cancels a running fade, along with any stop waiting at its end.
    v.fadeLeft = 0;
    return;
  }
}

// The fade starts from the voice's present volume, even halfway through another fade, so there is
// no jump.
void AudioMixer::FadeVoice(VoiceId voice, float volume, float seconds, bool stopAtEnd) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.id != voice) continue;
    v.fadeTo = SafeVolume(volume);
    v.stopAfterFade = stopAtEnd;
    // The length is held between one frame and one hour; a NaN duration also ends up as one frame.
    // Half a second at 44100 gives 22050 frames.
    const auto frames = static_cast<std::int64_t>(
        std::max(1.0, std::min(static_cast<double>(seconds), 3600.0) * sampleRate_));
    v.fadeLeft = frames;
    v.fadeStep = static_cast<float>((v.fadeTo - v.volume) / static_cast<double>(frames));
    return;
  }
}

float AudioMixer::voiceVolume(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  for (const Voice& v : voices_) {
    if (v.id == voice) return v.volume;
  }
  return 0;
}

// Moves a fade on by up to `frames` and returns true when the voice must now be removed. REQUIRES:
// mutex_ is held.
bool AudioMixer::AdvanceFade(Voice& v, int frames) {
  if (v.fadeLeft <= 0) return false;
  const std::int64_t n = std::min<std::int64_t>(frames, v.fadeLeft);
  v.fadeLeft -= n;
  // The last step assigns the target itself, so rounding in the repeated additions cannot leave a
  // faded voice slightly audible.
  v.volume = v.fadeLeft == 0 ? v.fadeTo : v.volume + v.fadeStep * static_cast<float>(n);
  return v.fadeLeft == 0 && v.stopAfterFade;
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
  if (voice == 0) return false;
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice; });
}

int AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = SafeVolume(volume);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void AudioMixer::SetGroupVolume(AudioGroup group, float volume) {
  const int g = static_cast<int>(group);
  if (g < 0 || g >= kGroupCount) return;
  std::lock_guard lock(mutex_);
  // Groups can only turn sound down, so they stop at 1, while the master volume may go up to
  // kMaxVolume.
  groupVolumes_[g] = std::min(SafeVolume(volume), 1.0f);
}

float AudioMixer::groupVolume(AudioGroup group) const {
  const int g = static_cast<int>(group);
  if (g < 0 || g >= kGroupCount) return 0;
  std::lock_guard lock(mutex_);
  return groupVolumes_[g];
}

void AudioMixer::SetMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

bool AudioMixer::muted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

// Gives the same product that Render applies to a voice, without the voice's own volume. It takes
// the lock itself, so code already holding mutex_ must not call it.
float AudioMixer::Gain(AudioGroup group) const {
  const int g = std::clamp(static_cast<int>(group), 0, kGroupCount - 1);
  std::lock_guard lock(mutex_);
  return muted_ ? 0.0f : masterVolume_ * groupVolumes_[g];
}

void AudioMixer::AttachDevice(bool attached) {
  std::lock_guard lock(mutex_);
  deviceAttached_ = attached;
}

bool AudioMixer::deviceAttached() const {
  std::lock_guard lock(mutex_);
  return deviceAttached_;
}

// Stands in for the device when none is attached, so voices still age, fade and end. Repeated
// calls with the same frame number advance time once.
void AudioMixer::Tick(std::int64_t frame, float realSeconds) {
  std::lock_guard lock(mutex_);
  if (deviceAttached_ || frame == lastTickFrame_) return;
  lastTickFrame_ = frame;
  // The fraction of a sample frame is carried over, so time does not drift. At 44100 Hz and 144
  // ticks a second, each tick is worth 306.25, so three ticks render 306 and the fourth 307.
  tickCarry_ += std::max(0.0, static_cast<double>(realSeconds)) * sampleRate_;
  const auto frames = static_cast<int>(std::floor(tickCarry_));
  tickCarry_ -= frames;
  if (frames > 0) Render(nullptr, frames);
}

// `out` must hold frames * channels_ floats. It is cleared first because Render adds to it, and
// the sum is clipped only after all voices are in, so 1.4 becomes 1.
void AudioMixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
  std::lock_guard lock(mutex_);
  Render(out, frames);
  for (std::ptrdiff_t i = 0, n = static_cast<std::ptrdiff_t>(frames) * channels_; i < n; ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
}

// Advances every voice by `frames`, adding its sound to `out`, or silently when `out` is null.
// REQUIRES: mutex_ is held, as Tick and Mix do.
void AudioMixer::Render(float* out, int frames) {
  clock_ += frames;
  for (Voice& v : voices_) {
    const std::vector<float>& samples = v.clip->samples;
    const double length = static_cast<double>(samples.size());
    // Clip samples per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz mixer moves on by
    // about 0.919.
    const double step = static_cast<double>(v.pitch) * v.clip->sampleRate / sampleRate_;
    bool finished = false;
    if (!out) {
      // Silent advance: where the voice would be after `frames` frames.
      if (AdvanceFade(v, frames)) finished = true;
      v.position += step * frames;
      if (v.position >= length) {
        if (v.loop) {
          // One silent advance can pass the end several times, so the remainder is taken: 350 in a
          // clip of 100 samples becomes 50.
          v.position = std::fmod(v.position, length);
        } else {
          finished = true;
        }
      }
    } else {
      const float groupGain = muted_ ? 0.0f : masterVolume_ * groupVolumes_[v.group];
      for (int f = 0; f < frames; ++f) {
        // The fade moves before the sample is written, so a voice that ends here adds nothing for
        // this frame.
        if (AdvanceFade(v, 1)) {
          finished = true;
          break;
        }
        const float gain = v.volume * groupGain;
        const auto i = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i));
        const float s0 = samples[i];
        // Position 2.25 mixes three quarters of sample 2 with one quarter of sample 3. Past the
        // last sample, a loop blends into its first one and a single shot into silence.
        const float s1 = i + 1 < samples.size() ? samples[i + 1] : (v.loop ? samples[0] : 0.0f);
        const float s = (s0 + (s1 - s0) * frac) * gain;
        float* frame = out + static_cast<std::ptrdiff_t>(f) * channels_;
        for (int c = 0; c < channels_; ++c) frame[c] += s;
        v.position += step;
        // Checked after each step so that the position is below the length whenever samples[i] is
        // read.
        if (v.position >= length) {
          if (!v.loop) {
            finished = true;
            break;
          }
          v.position = std::fmod(v.position, length);
        }
      }
    }
    // Erasing inside the loop would invalidate it, so ended voices are marked with the id that
    // Play never hands to a caller as a started voice.
    if (finished) v.id = 0;  // swept below
  }
  std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}

}  // namespace gk
