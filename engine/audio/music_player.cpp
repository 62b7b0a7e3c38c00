// MusicPlayer: cross-fades between the music loops.
#include "engine/audio/music_player.h"

#include "engine/audio/audio_clips.h"
#include "engine/audio/music_clips.h"
#include "engine/core/context.h"

namespace gk {

MusicPlayer& MusicPlayer::Of(Context& context) {
  if (MusicPlayer* m = context.Find<MusicPlayer>()) return *m;
  return context.Own<MusicPlayer>(context);
}

void MusicPlayer::Play(const std::string& clip) {
  AudioMixer& mixer = AudioMixer::Of(*context_);
  // Returns with current_ untouched, so the request is not remembered: it has to be made again
  // once a device is attached.
  if (!mixer.deviceAttached()) return;  // nobody would hear it
  // The IsPlaying test lets a named loop start again if its voice has ended.
  if (clip == current_ && (clip.empty() || mixer.IsPlaying(voice_))) return;
  if (voice_ != 0) mixer.FadeVoice(voice_, 0, kFadeSeconds, true);
  voice_ = 0;
  // Cleared before the lookup, so an unknown clip leaves playing() empty while the old loop fades
  // out.
  current_.clear();
  if (clip.empty()) return;
  AudioClips& clips = AudioClips::Of(*context_);
  auto found = clips.Find(clip);
  if (!found && (clip == kMenuMusic || clip == kBattleMusic)) {
    clips.Add(clip == kMenuMusic ? MakeMenuMusic() : MakeBattleMusic());  // made on first use
    found = clips.Find(clip);
  }
  if (!found) return;
  // Starts silent, then rises to 0.35 over two seconds while the old voice falls.
  voice_ = mixer.Play(found, 0, 1, true, AudioGroup::kMusic);
  mixer.FadeVoice(voice_, kVolume, kFadeSeconds, false);
  current_ = clip;
}

}  // namespace gk
