// AudioSource and AudioClips: the game's sounds exist and are sound; a source plays at the end
// of the frame with the pitch its frame left; disabling stops it, going away with its scene lets
// what does not loop play out; bad clip names are reported.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/core/frame_helpers.h"
#include "engine/core/scene.h"

namespace gk {
namespace {

using testing_core::RunFrame;

// Sets its source's pitch before the first frame, as a random pitcher does.
class PitchInStart : public Component {
  GK_COMPONENT(PitchInStart)
  AudioSource* source = nullptr;
  float pitch = 2;
  void Start() override { source->pitch = pitch; }
};

TEST(AudioClipsTest, TheGamesSoundsAreMadeInRangeAndTheSameEveryRun) {
  const AudioClips a;
  const AudioClips b;
  const std::vector<std::string> expected{
      "BowTwang",       "Click",         "CoinDing", "DefeatTone", "EnemyDeath",
      "FireballWhoosh", "HammerClang",   "HitThud",  "KeepHit",    "MillCreak",  "MortarThump",
      "PotionPop",      "VictoryJingle", "WaveHorn",  "WingFlap"};
  EXPECT_EQ(a.names(), expected);
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const auto clip = a.Find(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate, AudioClips::kSampleRate);
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LT(clip->length(), 3.0f);
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.1f);  // audible
    EXPECT_EQ(clip->samples, b.Find(name)->samples);
  }
  EXPECT_EQ(a.Find("Nope"), nullptr);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    // Three clips of 0.1 s: sounds of one clip started together would be held back.
    for (const char* name : {"Beep", "Boop", "Blip"})
      AudioClips::Of(context).Add(AudioClip{name, 44100, std::vector<float>(4410, 0.5f)});
  }
  AudioSource* MakeSource(const std::string& clip, bool playOnAwake) {
    GameObject* o = scene.CreateObject("speaker");
    auto s = std::make_unique<AudioSource>();
    s->clip = clip;
    s->playOnAwake = playOnAwake;
    auto* raw = static_cast<AudioSource*>(o->AttachUnawoken(std::move(s)));
    scene.AwakeAll();
    return raw;
  }
  // Frames the mixer plays before the source's sound ends.
  int FramesUntilSilent() {
    AudioMixer& m = AudioMixer::Of(context);
    std::vector<float> out(2);
    for (int f = 0; f < 100000; ++f) {
      m.Mix(out.data(), 1);
      if (out[0] == 0) return f;
    }
    return -1;
  }
  Context context;
  Scene scene{context};
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtTheEndOfTheFrameWithThePitchSetInStart) {
  AudioMixer::Of(context).AttachDevice(true);
  AudioSource* source = MakeSource("Beep", true);
  auto* pitcher = source->gameObject()->AddComponent<PitchInStart>();
  pitcher->source = source;
  EXPECT_TRUE(source->isPlaying());  // asked for: starts at the end of this frame
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 0);
  RunFrame(scene);
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 1);
  EXPECT_EQ(FramesUntilSilent(), 2205);  // 4410 samples at pitch 2, from the first sample
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesReachAPlayingSoundAndPlayStartsOver) {
  AudioMixer::Of(context).AttachDevice(true);
  AudioSource* source = MakeSource("Beep", false);
  source->Play();
  RunFrame(scene);
  std::vector<float> out(2 * 1000);
  AudioMixer::Of(context).Mix(out.data(), 1000);  // 1000 of 4410 played
  source->pitch = 0.5f;
  RunFrame(scene);
  EXPECT_EQ(FramesUntilSilent(), 6820);  // the 3410 left, at half speed
  source->Play();
  source->Play();  // asked twice in one frame: still one sound
  RunFrame(scene);
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 1);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsItsSoundsAndWithoutADeviceTheyStillEnd) {
  AudioSource* a = MakeSource("Beep", true);
  a->loop = true;
  AudioSource* b = MakeSource("Boop", true);
  b->PlayOneShot("Blip", 0.5f);
  RunFrame(scene);
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 3);
  for (int i = 0; i < 7; ++i) RunFrame(scene);  // about 0.13 s without a device
  EXPECT_FALSE(b->isPlaying());
  EXPECT_TRUE(a->isPlaying());  // looping
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 0);
  a->gameObject()->SetActive(true);  // plays on being active again
  RunFrame(scene);
  EXPECT_TRUE(a->isPlaying());
  scene.Destroy(a->gameObject());
  RunFrame(scene);
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 0);
}

// A button's click that switches scenes: the source goes with its scene (or its object) in the
// next frame, and the click plays to its end; a looped sound stops with it.
TEST_F(AudioSourceTest, SoundsThatEndOutliveTheirSourceAndLoopsStopWithIt) {
  AudioMixer& m = AudioMixer::Of(context);
  m.AttachDevice(true);
  auto old = std::make_unique<Scene>(context);
  auto speaker = [&](Scene& in, bool loop, const char* clip = "Beep") {
    auto s = std::make_unique<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    auto* raw = static_cast<AudioSource*>(in.CreateObject("speaker")->AttachUnawoken(std::move(s)));
    in.AwakeAll();
    return raw;
  };
  AudioSource* click = speaker(*old, false);
  speaker(*old, true);
  AudioSource* shots = speaker(*old, false, "Boop");  // its clip and a one-shot
  shots->PlayOneShot("Blip", 0.5f);
  RunFrame(*old);
  ASSERT_EQ(m.voiceCount(), 4);
  std::vector<float> out(2 * 441);
  m.Mix(out.data(), 441);  // a tenth of the click heard
  EXPECT_TRUE(click->isPlaying());
  old.reset();                   // the scene switch
  EXPECT_EQ(m.voiceCount(), 3);  // the click and the one-shots play on, the loop stopped
  EXPECT_EQ(FramesUntilSilent(), 4410 - 441);
  EXPECT_EQ(m.voiceCount(), 0);

  AudioSource* gone = MakeSource("Beep", true);
  RunFrame(scene);
  scene.Destroy(gone->gameObject());
  RunFrame(scene);
  EXPECT_EQ(m.voiceCount(), 1) << "a destroyed object's sound plays out too";
}

// Twenty enemies hit by one shell: twenty sources of one clip in one frame make one sound, and
// a source starting its own sound over is not held back by it.
TEST_F(AudioSourceTest, ACrowdOfSourcesOfOneClipSoundsOnce) {
  AudioMixer& m = AudioMixer::Of(context);
  m.AttachDevice(true);
  std::vector<AudioSource*> crowd;
  for (int i = 0; i < 20; ++i) crowd.push_back(MakeSource("Beep", true));
  RunFrame(scene);
  EXPECT_EQ(m.voiceCount(), 1);
  const auto playing = std::count_if(crowd.begin(), crowd.end(),
                                     [](const AudioSource* s) { return s->isPlaying(); });
  EXPECT_EQ(playing, 1);
  for (AudioSource* s : crowd) {
    if (!s->isPlaying()) continue;
    s->Play();
    RunFrame(scene);
    EXPECT_TRUE(s->isPlaying()) << "started over at once";
  }
  EXPECT_EQ(m.voiceCount(), 1);
}

TEST_F(AudioSourceTest, UnknownClipIsReportedAndPlaysNothing) {
  AudioSource* source = MakeSource("Boing", true);
  testing::internal::CaptureStderr();
  RunFrame(scene);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no clip \"Boing\""), std::string::npos) << err;
  EXPECT_NE(err.find("speaker"), std::string::npos) << err;
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace gk
