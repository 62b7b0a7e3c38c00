// The sound settings: the main menu's Settings panel and its three sliders reach the mixer and
// the preference store at once, a stored volume is read back at the next start (a bad one
// reported and ignored), and a second panel shows what the first one set.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_mixer.h"
#include "engine/sdl/frontend.h"
#include "game/campaign/volume_settings.h"
#include "game/level/hud_button.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

class SoundSettings : public MenuFromFiles {
 protected:
  AudioMixer& mixer() { return AudioMixer::Of(engine_.context()); }
};

constexpr const char* kWindow = "SettingsPanel/settingsWindow/";

// A slider's knob as a player sees it at the last layout: standing out of its bar, on it, and
// at the value's fraction of its track (an area within the bar).
void ExpectKnobAtValue(const Slider& slider, const std::string& name) {
  const RectTransform* knob = slider.handleRect.get();
  ASSERT_NE(knob, nullptr) << name << " has no knob";
  const Rect bar = slider.GetComponent<RectTransform>()->screenRect();
  const Rect track = knob->gameObject()->parent()->GetComponent<RectTransform>()->screenRect();
  const Rect k = knob->screenRect();
  EXPECT_NEAR(k.center().y, bar.center().y, 0.5f) << name;
  EXPECT_GE(k.size.y, bar.size.y) << name << ": the knob stands out of its bar";
  EXPECT_TRUE(track.min.x >= bar.min.x && track.max().x <= bar.max().x) << name;
  EXPECT_NEAR(k.center().x, track.min.x + track.size.x * slider.normalizedValue(), 0.5f)
      << name << " at " << slider.value();
}

TEST_F(SoundSettings, TheMenusSlidersReachTheMixerAndTheStore) {
  Load();
  EXPECT_FALSE(scene().Find("SettingsPanel")->activeSelf());
  PressAt("MainPanel/bottomBar/settingsButton", 0.5f);
  ASSERT_TRUE(scene().Find("SettingsPanel")->activeSelf());
  driver_.RunFrames(1);
  EXPECT_EQ(scene().Find(std::string(kWindow) + "masterValue")->GetComponent<Text>()->text, "100");

  // A press at a point of a slider sets its value there: the master at a quarter, the effects
  // at the middle, the music at the left end.
  PressAt(std::string(kWindow) + "masterSlider", 0.25f);
  PressAt(std::string(kWindow) + "effectsSlider", 0.5f);
  PressAt(std::string(kWindow) + "musicSlider", 0.0f);
  EXPECT_NEAR(mixer().masterVolume(), 0.25f, 0.011f);
  EXPECT_NEAR(mixer().groupVolume(AudioGroup::kEffects), 0.5f, 0.011f);
  EXPECT_EQ(mixer().groupVolume(AudioGroup::kMusic), 0);
  EXPECT_NEAR(prefs_->GetInt("masterVolume", -1), 25, 1);
  EXPECT_NEAR(prefs_->GetInt("effectsVolume", -1), 50, 1);
  EXPECT_EQ(prefs_->GetInt("musicVolume", -1), 0);
  EXPECT_EQ(scene().Find(std::string(kWindow) + "musicValue")->GetComponent<Text>()->text, "0");

  PressAt(std::string(kWindow) + "closeSettings", 0.5f);
  EXPECT_FALSE(scene().Find("SettingsPanel")->activeSelf());
  driver_.RunFrames(1);
  const PreferenceStore reread(folder_.path());
  EXPECT_EQ(reread.GetInt("musicVolume", -1), 0) << "written at the frame's end";

  // Another panel (the pause panel's, say) shows what the mixer has when it opens.
  mixer().SetGroupVolume(AudioGroup::kMusic, 0.8f);
  scene().Find("SettingsPanel")->SetActive(true);
  EXPECT_EQ(scene().Find(std::string(kWindow) + "musicSlider")->GetComponent<Slider>()->value(),
            80);
}

TEST_F(SoundSettings, ThePausePanelOfALevelHasTheSameSliders) {
  ASSERT_EQ(engine_.scenes().LoadNow("Level1"), "");
  driver_.RunFrames(1);
  auto pressHud = [&](const char* action) {
    for (HudButton* b : scene().FindObjectsOfType<HudButton>()) {
      if (b->action == action && b->isActiveAndEnabled()) b->GetComponent<Button>()->Press();
    }
    driver_.RunFrames(1);
  };
  pressHud("Play");
  pressHud("Pause");
  const std::vector<VolumeSettings*> panels = scene().FindObjectsOfType<VolumeSettings>();
  ASSERT_EQ(panels.size(), 1u);
  ASSERT_TRUE(panels[0]->isActiveAndEnabled()) << "shown with the pause panel";
  for (const glm::vec2 screen : {glm::vec2(800, 600), glm::vec2(1920, 1080)}) {
    scene().Service<UiSystem>().Layout(screen);
    for (const Ref<Slider>& slider :
         {panels[0]->masterSlider, panels[0]->effectsSlider, panels[0]->musicSlider}) {
      ASSERT_TRUE(slider);
      ExpectKnobAtValue(*slider, "pause slider at " + std::to_string(screen.x));
    }
  }
  PressAt(*panels[0]->effectsSlider->gameObject(), 0.0f);
  EXPECT_EQ(mixer().groupVolume(AudioGroup::kEffects), 0);
  EXPECT_EQ(prefs_->GetInt("effectsVolume", -1), 0);
  EXPECT_EQ(panels[0]->effectsValue->text, "0");
}

// Every volume slider of the menu has a knob at its value, at a 4:3 and a wide screen, and
// the knob drags the value through the window's pointer pass.
TEST_F(SoundSettings, EachSliderHasAKnobAtItsValueThatDragsIt) {
  Load();
  scene().Find("SettingsPanel")->SetActive(true);
  mixer().SetGroupVolume(AudioGroup::kMusic, 0.3f);
  scene().Find("SettingsPanel")->SetActive(false);
  scene().Find("SettingsPanel")->SetActive(true);  // shows the mixer's 30
  UiSystem& ui = scene().Service<UiSystem>();
  const auto knobOf = [&](const char* name) {
    Slider& slider = Get<Slider>(std::string(kWindow) + name);
    return std::pair<Slider*, RectTransform*>(&slider, slider.handleRect.get());
  };
  for (const glm::vec2 screen : {glm::vec2(800, 600), glm::vec2(1920, 1080)}) {
    ui.Layout(screen);
    for (const char* name : {"masterSlider", "effectsSlider", "musicSlider"}) {
      ExpectKnobAtValue(*knobOf(name).first, std::string(name) + " at " + std::to_string(screen.x));
    }
  }
  EXPECT_EQ(knobOf("musicSlider").first->value(), 30);

  // Grabbed at its centre and dragged to the bar's middle, the music knob sets 50.
  const auto [music, knob] = knobOf("musicSlider");
  ASSERT_NE(knob, nullptr);
  ui.Layout({1280, 720});
  const Rect track = knob->gameObject()->parent()->GetComponent<RectTransform>()->screenRect();
  PointerState mouse;
  mouse.position = knob->screenRect().center();
  mouse.pressed = mouse.held = true;
  ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  EXPECT_EQ(music->value(), 30) << "a press on the knob does not move it";
  mouse.pressed = false;
  mouse.position = {track.min.x + track.size.x * 0.5f, mouse.position.y + 30};
  ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  mouse.held = false;
  mouse.released = true;
  ui.HandlePointers(std::span<const PointerState>(&mouse, 1));
  EXPECT_EQ(music->value(), 50);
  EXPECT_NEAR(mixer().groupVolume(AudioGroup::kMusic), 0.5f, 1e-4f);
}

TEST(StoredVolumes, GoodValuesAreUsedAndBadOnesNamedAndIgnored) {
  TempFolder folder;
  PreferenceStore store(folder.path());
  StoredVolumes none = ReadStoredVolumes(store);
  EXPECT_EQ(none.volume[0], 100);
  EXPECT_EQ(none.volume[2], DefaultVolume(VolumeKind::kMusic));
  EXPECT_TRUE(none.problems.empty());
  store.SetInt("masterVolume", 40);
  store.SetInt("effectsVolume", 101);
  store.SetString("musicVolume", "loud");
  const StoredVolumes read = ReadStoredVolumes(store);
  EXPECT_EQ(read.volume[0], 40);
  EXPECT_EQ(read.volume[1], 100) << "the default for a value out of range";
  EXPECT_EQ(read.volume[2], DefaultVolume(VolumeKind::kMusic));
  ASSERT_EQ(read.problems.size(), 2u);
  EXPECT_NE(read.problems[0].find("effectsVolume 101"), std::string::npos) << read.problems[0];
  EXPECT_NE(read.problems[1].find("\"loud\""), std::string::npos) << read.problems[1];
  AudioMixer mixer;
  ApplyVolume(mixer, VolumeKind::kMaster, read.volume[0]);
  ApplyVolume(mixer, VolumeKind::kMusic, 250);
  EXPECT_FLOAT_EQ(mixer.masterVolume(), 0.4f);
  EXPECT_EQ(MixerVolume(mixer, VolumeKind::kMaster), 40);
  EXPECT_EQ(MixerVolume(mixer, VolumeKind::kMusic), 100);
}

// The panel as a player sees it, drawn on the offscreen driver: build/test-output.
TEST_F(SoundSettings, ThePanelIsDrawnOverTheMenu) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Load();
  scene().Find("SettingsPanel")->SetActive(true);
  mixer().SetGroupVolume(AudioGroup::kMusic, 0.6f);
  scene().Find("SettingsPanel")->SetActive(false);
  scene().Find("SettingsPanel")->SetActive(true);
  const auto dir = std::filesystem::path(GK_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(dir);
  sdl::FrontendOptions options;
  options.screenshotPath = (dir / "settings_panel.png").string();
  options.frames = 3;
  options.audio = false;
  const sdl::FrontendResult result = sdl::Frontend(options).Run(engine_);
  if (result.noDisplay) GTEST_SKIP() << result.error;
  ASSERT_EQ(result.exitCode, 0) << result.error;
  EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
}

}  // namespace
}  // namespace gk::testing
