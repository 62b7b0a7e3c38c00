// AudioMixer: mixing voices with pitch and volume, looping, clamping, the silent clock without
// a device, the limit on copies of one clip, and the game thread and audio thread at once.
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace gk {
namespace {

std::shared_ptr<const AudioClip> Constant(float value, int samples, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->samples.assign(static_cast<std::size_t>(samples), value);
  return c;
}

std::vector<float> MixFrames(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames * m.channels()), -9.0f);
  m.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixerTest, TwoVoicesAddUpAndPitchSetsTheirLength) {
  AudioMixer m(44100, 2);
  const auto slow = m.Play(Constant(0.25f, 100), 1, 1);
  const auto fast = m.Play(Constant(1.0f, 100), 0.5f, 2);  // an octave up: over in 50 frames
  const std::vector<float> out = MixFrames(m, 120);
  struct Case {
    int frame;
    float expected;
  } cases[] = {{0, 0.75f}, {49, 0.75f}, {50, 0.25f}, {99, 0.25f}, {100, 0}, {119, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(c.frame * 2)], c.expected);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(c.frame * 2 + 1)], c.expected);  // both channels
  }
  EXPECT_FALSE(m.IsPlaying(slow));
  EXPECT_FALSE(m.IsPlaying(fast));
  EXPECT_EQ(m.voiceCount(), 0);
}

TEST(AudioMixerTest, LowPitchInterpolatesBetweenSamples) {
  auto ramp = std::make_shared<AudioClip>();
  for (int i = 0; i < 10; ++i) ramp->samples.push_back(static_cast<float>(i) / 10);
  AudioMixer m(44100, 1);
  m.Play(ramp, 1, 0.5f);
  const std::vector<float> out = MixFrames(m, 6);
  const std::vector<float> expected{0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f);
}

TEST(AudioMixerTest, ClipsAtOtherRatesAreResampledAndLoopsWrap) {
  AudioMixer m(48000, 1);
  const auto id = m.Play(Constant(0.5f, 24000, 24000), 1, 1, true);  // one second at 24 kHz
  MixFrames(m, 48000 + 100);
  EXPECT_TRUE(m.IsPlaying(id));  // looped past its end
  m.Stop(id);
  EXPECT_FALSE(m.IsPlaying(id));
  EXPECT_EQ(MixFrames(m, 4), std::vector<float>(4, 0.0f));
}

TEST(AudioMixerTest, LoudMixIsClampedAndBadValuesAreMadeSafe) {
  AudioMixer m(44100, 1);
  m.Play(Constant(0.8f, 10), 1, 1);
  m.Play(Constant(0.8f, 10), 1, 1);
  m.Play(Constant(-0.8f, 10), 1, 1);
  m.Play(Constant(-0.8f, 10), 5, 1);
  EXPECT_EQ(MixFrames(m, 1)[0], -1.0f);
  m.StopAll();
  // A pitch of 0 would never end and a negative volume would invert the sound.
  const auto stalled = m.Play(Constant(0.5f, 10), -1, 0);
  EXPECT_EQ(MixFrames(m, 1)[0], 0.0f);
  MixFrames(m, 1000);
  EXPECT_FALSE(m.IsPlaying(stalled));
  EXPECT_EQ(m.Play(nullptr), 0u);
  EXPECT_EQ(m.Play(Constant(1, 0)), 0u);
}

// A looping voice with an endless pitch or volume (a huge number in a file reads as infinity)
// must keep giving finite sound, not step off the end of its clip.
TEST(AudioMixerTest, EndlessPitchOrVolumeStaysFiniteOnALoop) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float volume, pitch;
  } cases[] = {{"endless pitch", 1, inf}, {"endless volume", inf, 1}, {"NaN pitch", 1, nan}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioMixer m(44100, 1);
    const auto id = m.Play(Constant(0.5f, 10), c.volume, c.pitch, true);
    m.SetVoice(id, c.volume, c.pitch);
    for (float sample : MixFrames(m, 64)) {
      EXPECT_TRUE(std::isfinite(sample));
      EXPECT_LE(std::abs(sample), 1.0f);
    }
    m.Tick(1, 1.0f);  // the silent clock as well
    EXPECT_TRUE(m.IsPlaying(id));
  }
}

TEST(AudioMixerTest, WithoutADeviceTickMovesVoicesOnByRealTimeOncePerFrame) {
  AudioMixer m(44100, 2);
  const auto id = m.Play(Constant(0.1f, 44100 / 10), 1, 1);  // 0.1 s
  m.Tick(1, 0.05f);
  m.Tick(1, 0.05f);  // the same frame again: no further
  EXPECT_TRUE(m.IsPlaying(id));
  m.Tick(2, 0.06f);
  EXPECT_FALSE(m.IsPlaying(id));

  m.AttachDevice(true);  // the device's callback moves it now, not Tick
  const auto pulled = m.Play(Constant(0.1f, 10), 1, 1);
  m.Tick(3, 1.0f);
  EXPECT_TRUE(m.IsPlaying(pulled));
}

TEST(AudioMixerTest, OldestVoiceGivesWayWhenAllAreBusy) {
  AudioMixer m(44100, 1);
  const auto first = m.Play(Constant(0.01f, 1000), 1, 1);
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) m.Play(Constant(0.01f, 1000), 1, 1);
  EXPECT_FALSE(m.IsPlaying(first));
  EXPECT_EQ(m.voiceCount(), AudioMixer::kMaxVoices);
}

// A shell's blast on a crowd: every enemy hit asks for the same knock in the same instant.
TEST(AudioMixerTest, OneClipStartsOncePerGapAndKeepsAFewVoices) {
  const int gap = static_cast<int>(AudioMixer::kClipGapSeconds * 44100);
  const auto knock = Constant(0.1f, 44100);  // one second
  AudioMixer m(44100, 1);
  EXPECT_NE(m.Play(knock), 0u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m.Play(knock), 0u) << "a copy in the same instant";
  EXPECT_NE(m.Play(Constant(0.1f, 44100)), 0u) << "another clip is not held back";
  EXPECT_NE(m.Play(knock, 1, 1, true), 0u) << "loops are exempt";
  EXPECT_NE(m.Play(knock, 1, 1, true), 0u);
  EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.4f);  // one knock, the other clip, two loops
  m.StopAll();

  // Starts spaced by the gap: the first three join the first knock; the fifth takes the place of
  // the first, which fades out over a few milliseconds rather than stopping dead.
  const auto released = m.Play(knock);
  std::vector<AudioMixer::VoiceId> ids;
  MixFrames(m, gap - 1);
  EXPECT_EQ(m.Play(knock), 0u) << "one frame short of the gap";
  for (int i = 0; i < AudioMixer::kVoicesPerClip; ++i) {
    MixFrames(m, i == 0 ? 1 : gap);
    ids.push_back(m.Play(knock));
    ASSERT_NE(ids.back(), 0u) << i;
  }
  EXPECT_TRUE(m.IsPlaying(released));
  const int fade = static_cast<int>(AudioMixer::kStealFadeSeconds * 44100);
  const std::vector<float> out = MixFrames(m, fade + 10);
  EXPECT_NEAR(out[0], 0.5f, 0.001f);
  EXPECT_NEAR(out[static_cast<std::size_t>(fade / 2)], 0.45f, 0.002f);
  EXPECT_FLOAT_EQ(out.back(), 0.4f);
  EXPECT_FALSE(m.IsPlaying(released));
  for (auto id : ids) EXPECT_TRUE(m.IsPlaying(id));
  EXPECT_EQ(m.voiceCount(), AudioMixer::kVoicesPerClip);

  // Without a device the silent clock spaces the starts the same way.
  AudioMixer silent(44100, 1);
  EXPECT_NE(silent.Play(knock), 0u);
  silent.Tick(1, 1.0f / 60);
  EXPECT_EQ(silent.Play(knock), 0u) << "one frame of 1/60 s is within the gap";
  silent.Tick(2, 1.0f / 60);
  EXPECT_NE(silent.Play(knock), 0u) << "two are past it";
}

// The device's thread mixes while the game thread starts, changes and stops voices.
TEST(AudioMixerTest, GameAndAudioThreadsShareTheMixerSafely) {
  AudioMixer m(44100, 2);
  m.AttachDevice(true);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> buffer(256 * 2);
    while (!done.load()) {
      m.Mix(buffer.data(), 256);
      for (float s : buffer) ASSERT_TRUE(s >= -1 && s <= 1);
    }
  });
  for (int i = 0; i < 3000; ++i) {
    const auto id = m.Play(Constant(0.2f, 64 + i % 500), 0.5f,
                           0.5f + static_cast<float>(i % 7) * 0.25f, i % 5 == 0);
    if (i % 3 == 0) m.SetVoice(id, 0.1f, 1.5f);
    if (i % 4 == 0) m.Stop(id);
    (void)m.IsPlaying(id);
  }
  done = true;
  audio.join();
  m.StopAll();
  EXPECT_EQ(m.voiceCount(), 0);
}

}  // namespace
}  // namespace gk
