// The mixer's groups, mute and fades, and the music player's loops and cross-fades.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/music_clips.h"
#include "engine/audio/music_player.h"
#include "engine/core/context.h"

namespace gk {
namespace {

// Every sample is equal, so a voice's contribution to the mix is just value times volume, wherever
// in the clip it is read. The sample rate stays at the clip's default.
std::shared_ptr<const AudioClip> Constant(float value, int samples) {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(static_cast<std::size_t>(samples), value);
  return c;
}

// Returns the first channel of one mixed frame. The two-float buffer limits this to mixers of at
// most two channels, and each call moves the voices on by one frame.
float FirstSample(AudioMixer& m) {
  std::vector<float> out(2);
  m.Mix(out.data(), 1);
  return out[0];
}

TEST(MixerGroups, EachVoiceIsScaledByItsGroupAndTheMasterAndMuteSilencesAll) {
  AudioMixer m(44100, 2);
  // Both voices loop so that neither can run out while the cases are tried one after another.
  m.Play(Constant(0.4f, 1000), 1, 1, true, AudioGroup::kEffects);
  m.Play(Constant(0.2f, 1000), 1, 1, true, AudioGroup::kMusic);
  struct Case {
    float master, effects, music;
    bool muted;
    float heard;
  };
  // Expected level is master * (0.4 * effects + 0.2 * music). With all three at 0.5 that is 0.5 *
  // (0.2 + 0.1) = 0.15. In the last row an unclamped effects volume of 2 would give 1.0 instead of
  // 0.6.
  const Case cases[] = {
      {1, 1, 1, false, 0.6f},    {1, 0.5f, 1, false, 0.4f},        {1, 1, 0, false, 0.4f},
      {0.5f, 1, 1, false, 0.3f}, {0.5f, 0.5f, 0.5f, false, 0.15f}, {1, 1, 1, true, 0},
      {1, 2, 1, false, 0.6f}};  // a group louder than 1 is held at 1
  // One mixer serves all cases, so each sets all four controls; otherwise the muted row would
  // silence the one after it.
  for (const Case& c : cases) {
    m.SetMasterVolume(c.master);
    m.SetGroupVolume(AudioGroup::kEffects, c.effects);
    m.SetGroupVolume(AudioGroup::kMusic, c.music);
    m.SetMuted(c.muted);
    EXPECT_NEAR(FirstSample(m), c.heard, 1e-6f)
        << c.master << " " << c.effects << " " << c.music << " " << c.muted;
  }
  EXPECT_EQ(m.voiceCount(), 2) << "muted voices go on";
}

TEST(MixerGroups, AFadeReachesItsVolumeOnTimeAndMayStopTheVoice) {
  AudioMixer m(1000, 1);  // 1000 frames a second: 0.5 s is 500 frames
  // The clips are 100 samples long, so they loop to outlast the 500-frame fades.
  const auto out = m.Play(Constant(1, 100), 1, 1, true);
  const auto in = m.Play(Constant(1, 100), 0, 1, true, AudioGroup::kMusic);
  m.FadeVoice(out, 0, 0.5f, true);
  m.FadeVoice(in, 0.5f, 0.5f, false);
  std::vector<float> mix(250);
  // Halfway through: the first voice has gone from 1 to 0.5 and the second from 0 to 0.25, which
  // sum to the 0.75 checked in the last frame.
  m.Mix(mix.data(), 250);
  EXPECT_NEAR(m.voiceVolume(out), 0.5f, 0.01f);
  EXPECT_NEAR(m.voiceVolume(in), 0.25f, 0.01f);
  EXPECT_NEAR(mix[249], 0.75f, 0.01f) << "half of each";
  m.Mix(mix.data(), 250);
  EXPECT_FALSE(m.IsPlaying(out)) << "stopped at the end of its fade";
  EXPECT_TRUE(m.IsPlaying(in));
  EXPECT_FLOAT_EQ(m.voiceVolume(in), 0.5f);
  // Without a device the silent clock moves fades on as well.
  m.FadeVoice(in, 0, 0.1f, true);
  // One tick of 0.2 s passes the end of the 0.1 s fade, so the voice must stop although nothing is
  // mixed.
  m.Tick(1, 0.2f);
  EXPECT_FALSE(m.IsPlaying(in));
}

TEST(MixerGroups, TheMusicIsTheLastVoiceToGiveWay) {
  AudioMixer m;
  const auto music = m.Play(Constant(0.1f, 100), 1, 1, true, AudioGroup::kMusic);
  // The music is the oldest voice, so it would go first if age alone decided. Each pass builds a
  // new clip, which keeps the limit on copies of one clip from refusing these starts.
  for (int i = 0; i < AudioMixer::kMaxVoices + 5; ++i) m.Play(Constant(0.1f, 100));
  EXPECT_TRUE(m.IsPlaying(music));
  EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
}

TEST(MusicLoops, AreQuietLoopsThatJoinWithoutASeam) {
  for (const AudioClip& clip : {MakeMenuMusic(), MakeBattleMusic()}) {
    SCOPED_TRACE(clip.name);
    ASSERT_GT(clip.length(), 8);
    float loudest = 0, jump = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      loudest = std::max(loudest, std::abs(clip.samples[i]));
      const float next = clip.samples[(i + 1) % clip.samples.size()];
      jump = std::max(jump, std::abs(next - clip.samples[i]));
    }
    // The small allowance is for float rounding at the 0.5 peak; the lower bound below catches a
    // loop that came out nearly silent.
    EXPECT_LE(loudest, 0.5f + 1e-6f);
    EXPECT_GT(loudest, 0.4f);
    const float seam = std::abs(clip.samples.front() - clip.samples.back());
    EXPECT_LE(seam, jump) << "the end meets the start like any two neighbours";
  }
  // Two separate builds are compared sample by sample, so any unseeded randomness in the making
  // would show here.
  EXPECT_EQ(MakeMenuMusic().samples, MakeMenuMusic().samples) << "the same every run";
}

TEST(MusicLoops, ThePlayerCrossFadesAndPlaysNothingWithoutADevice) {
  Context context;
  AudioMixer& mixer = AudioMixer::Of(context);
  MusicPlayer& music = MusicPlayer::Of(context);
  music.Play(kMenuMusic);
  EXPECT_EQ(mixer.voiceCount(), 0) << "no device, no music";
  EXPECT_EQ(AudioClips::Of(context).Find(kMenuMusic), nullptr) << "not even made";

  mixer.AttachDevice(true);
  music.Play(kMenuMusic);
  const auto menu = music.voice();
  ASSERT_TRUE(mixer.IsPlaying(menu));
  EXPECT_EQ(music.playing(), kMenuMusic);
  music.Play(kMenuMusic);
  EXPECT_EQ(music.voice(), menu) << "the loop playing goes on";

  // Room for three seconds of two channels; the shorter mixes below reuse the buffer.
  std::vector<float> out(static_cast<std::size_t>(mixer.sampleRate()) * 2 * 3);
  mixer.Mix(out.data(), mixer.sampleRate() * 3);  // three seconds: the fade in is over
  EXPECT_FLOAT_EQ(mixer.voiceVolume(menu), MusicPlayer::kVolume);

  music.Play(kBattleMusic);
  const auto battle = music.voice();
  EXPECT_NE(battle, menu);
  EXPECT_EQ(mixer.voiceCount(), 2) << "both sound during the cross-fade";
  // One second in, the old loop must be partly faded: quieter than full volume, yet still heard.
  // Two more seconds then see both fades finished.
  mixer.Mix(out.data(), mixer.sampleRate());
  EXPECT_GT(mixer.voiceVolume(menu), 0);
  EXPECT_LT(mixer.voiceVolume(menu), MusicPlayer::kVolume);
  mixer.Mix(out.data(), mixer.sampleRate() * 2);
  EXPECT_FALSE(mixer.IsPlaying(menu));
  EXPECT_FLOAT_EQ(mixer.voiceVolume(battle), MusicPlayer::kVolume);
  music.Play("");
  EXPECT_EQ(music.playing(), "");
}

}  // namespace
}  // namespace gk
