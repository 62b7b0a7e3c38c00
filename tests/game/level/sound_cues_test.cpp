// The level's and the menu's sound cues: every scene has one set whose sounds exist, every
// button clicks, and the game's events sound their cue: a wave setting out, coins earned (not
// spent), the main tower struck, victory and defeat (once). Without an audio device the
// sounds still start and end on time, silently.
#include "game/level/sound_cues.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_mixer.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "game/battlefield/main_tower.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

using Cue = SoundCues::Cue;
constexpr Cue kCues[] = {Cue::kWave,    Cue::kCoins,  Cue::kKeepHit,
                         Cue::kVictory, Cue::kDefeat, Cue::kClick};

// One shipped scene loaded headless, run a frame at a time.
class Shipped {
 public:
  explicit Shipped(const std::string& name)
      : list_(ReadSceneList(kAssets)),
        engine_(CheckedLevelSource(MakeFileSceneSource(kAssets)), list_.scenes),
        driver_(engine_) {
    RegisterAllComponents(engine_.context());
    engine_.context().Own<PreferenceStore>();
    EXPECT_EQ(engine_.scenes().LoadNow(name), "") << name;
    driver_.RunFrames(1);
  }
  Scene& scene() { return *engine_.activeScene(); }
  Context& context() { return engine_.context(); }
  void Frames(int n) { driver_.RunFrames(n); }
  SoundCues& cues() {
    auto all = scene().FindObjectsOfType<SoundCues>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
  }
  // Whether the cue's sound is playing, after the frame that asked for it has ended.
  bool Playing(Cue cue) { return cues().SourceOf(cue)->isPlaying(); }
  // Runs frames until no cue sounds (each is shorter than three seconds).
  void Quiet() {
    for (int i = 0; i < 60 * 3; ++i) {
      bool any = false;
      for (Cue c : kCues) any = any || Playing(c);
      if (!any) return;
      Frames(1);
    }
    ADD_FAILURE() << "a cue kept sounding";
  }

 private:
  SceneList list_;
  Engine engine_;
  HeadlessDriver driver_;
};

TEST(SoundCues, EverySceneHasItsCuesWithSoundsThatExistAndEveryButtonClicks) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  for (const std::string& name : list.scenes) {
    SCOPED_TRACE(name);
    Shipped s(name);
    SoundCues& cues = s.cues();
    EXPECT_EQ(SoundCues::current.get(), &cues);
    const AudioClips& clips = AudioClips::Of(s.context());
    for (Cue c : kCues) {
      // The menu needs only its clicks; a level needs every cue.
      if (name == "MainMenu" && c != Cue::kClick) continue;
      AudioSource* source = cues.SourceOf(c);
      ASSERT_NE(source, nullptr) << static_cast<int>(c);
      EXPECT_FALSE(source->playOnAwake);
      EXPECT_TRUE(clips.Find(source->clip)) << source->clip;
      EXPECT_FALSE(source->isPlaying()) << source->clip << " sounded before anything happened";
    }
    const auto buttons = s.scene().FindObjectsOfType<Button>();
    ASSERT_FALSE(buttons.empty());
    for (Button* b : buttons) {
      SCOPED_TRACE(b->gameObject()->name());
      EXPECT_GE(b->onClick.listenerCount(), 1u);
    }
  }
}

TEST(SoundCues, TheLevelsEventsSoundTheirCues) {
  Shipped s("Level1");
  auto* gm = GameManager::current.get();
  ASSERT_NE(gm, nullptr);
  auto* tower = s.scene().FindObjectOfType<MainTower>();
  ASSERT_NE(tower, nullptr);
  AudioMixer& mixer = AudioMixer::Of(s.context());
  EXPECT_FALSE(mixer.deviceAttached());

  // A click on a button of the level (the pause button works without side effects here).
  Button* someButton = s.scene().FindObjectsOfType<Button>().front();
  someButton->onClick.Invoke();
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kClick));
  s.Quiet();

  gm->StartGame();
  EnemyFactory::current->EndBuildPeriod();  // the first wave now, not after the build period
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kWave));
  EXPECT_GE(mixer.voiceCount(), 1);
  s.Quiet();

  gm->ChangeCoins(-10);
  s.Frames(1);
  EXPECT_FALSE(s.Playing(Cue::kCoins)) << "spending is silent";
  gm->ChangeCoins(15);
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kCoins));

  tower->TakeDamage(1);
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kKeepHit));
  s.Quiet();  // and every sound ends on time without a device

  gm->Victory();
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kVictory));
  EXPECT_FALSE(s.Playing(Cue::kDefeat));
}

TEST(SoundCues, DefeatSoundsOnceHoweverOftenTheKeepIsStruckAfterIt) {
  Shipped s("Level1");
  auto* tower = s.scene().FindObjectOfType<MainTower>();
  ASSERT_NE(tower, nullptr);
  tower->TakeDamage(tower->health + 1);
  s.Frames(1);
  EXPECT_TRUE(s.Playing(Cue::kDefeat));
  s.Quiet();
  tower->TakeDamage(5);  // a blow after the defeat reports it again; the tune stays quiet
  s.Frames(1);
  EXPECT_FALSE(s.Playing(Cue::kDefeat));
}

TEST(SoundCues, ASceneWithoutCuesIsSilentAndDoesNotFail) {
  Context context;
  Scene scene(context, "Bare");
  SoundCues::current = nullptr;
  for (Cue c : kCues) SoundCues::Play(c);
  EXPECT_EQ(AudioMixer::Of(context).voiceCount(), 0);
}

}  // namespace
}  // namespace gk
