// The pad's cursor in the game's own scenes, fed straight into the pad: the D-pad walks the
// menu's bottom bar button by button and into the Settings panel, where left and right set a
// volume and B closes it; in a level the shoulders pick the tower kinds in turn, B gives the
// carried tower up, Start pauses and resumes, and the mouse takes over once it moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/battlefield/tower_builder.h"
#include "game/campaign/volume_settings.h"
#include "game/gamepad/gamepad_cursor.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

class PadCursor : public MenuFromFiles {
 protected:
  PadCursor() {
    Context& c = engine_.context();
    input_ = &c.Own<Input>();
    input_->SetScreenSize(1280, 720);
    pad_ = &Gamepad::Of(c);
    pad_->Connect(0, "test pad");
    AddGamepadPlay(engine_);
    // As the window's frame does: the interface laid out for the screen, the edges cleared.
    engine_.frameStart.push_back([](Scene& s) { s.Service<UiSystem>().Layout({1280, 720}); });
    engine_.endOfFrame.push_back([this] {
      input_->EndFrame();
      pad_->EndFrame();
    });
  }

  // A press and, a frame later, the release.
  void Press(PadButton b) {
    pad_->ButtonDown(b);
    driver_.RunFrames(1);
    pad_->ButtonUp(b);
    driver_.RunFrames(1);
  }
  [[nodiscard]] std::string On() const {
    const Selectable* w = GamepadCursor::current ? GamepadCursor::current->widget() : nullptr;
    return w ? w->gameObject()->name() : "";
  }

  Input* input_ = nullptr;
  Gamepad* pad_ = nullptr;
};

TEST_F(PadCursor, TheDpadWalksTheMenuBarAndTheSettingsPanel) {
  Load();
  driver_.RunFrames(1);
  ASSERT_TRUE(GamepadCursor::current);
  EXPECT_FALSE(GamepadCursor::current->active()) << "hidden until the pad is used";
  Press(PadButton::kDpadDown);
  Press(PadButton::kDpadDown);  // down to the bar, whatever lay below the middle first
  for (int i = 0; i < 8; ++i) Press(PadButton::kDpadLeft);
  // Left of the bar's first button the cursor may step up to the map's "Your levels" row.
  for (int i = 0; i < 3 && On() != "shopButton"; ++i) Press(PadButton::kDpadRight);
  std::vector<std::string> walked{On()};
  for (int i = 0; i < 8; ++i) {
    Press(PadButton::kDpadRight);
    if (On() != walked.back()) walked.push_back(On());
  }
  // Left to right along the bar, each button once, the last one Play.
  const std::vector<std::string> bar{"shopButton", "quality", "quitButton", "settingsButton",
                                     "playButton"};
  EXPECT_EQ(walked, bar);

  while (On() != "settingsButton") Press(PadButton::kDpadLeft);
  Press(PadButton::kA);
  ASSERT_TRUE(scene().Find("SettingsPanel")->activeSelf());
  // Up from Close to the sliders: the music slider first; left lowers it by a twentieth.
  while (On() != "musicSlider" && On() != "masterSlider") Press(PadButton::kDpadUp);
  ASSERT_EQ(On(), "musicSlider");
  const auto* slider = scene().Find("SettingsPanel")->GetComponent<VolumeSettings>()->musicSlider.get();
  Press(PadButton::kDpadLeft);
  EXPECT_EQ(slider->value(), 95);
  Press(PadButton::kB);
  EXPECT_FALSE(scene().Find("SettingsPanel")->activeSelf());

  // The right stick pushed right and up looks that way over the map: what was in the middle
  // of the view drifts left and down.
  Camera& camera = *Camera::main(scene());
  const glm::vec3 middle = camera.ScreenToWorldPoint({640, 360, 10});
  pad_->SetAxis(PadAxis::kRightX, 1);
  pad_->SetAxis(PadAxis::kRightY, -1);
  driver_.RunFrames(30);
  pad_->SetAxis(PadAxis::kRightX, 0);
  pad_->SetAxis(PadAxis::kRightY, 0);
  driver_.RunFrames(60);
  const glm::vec3 now = camera.WorldToScreenPoint(middle);
  EXPECT_LT(now.x, 620);
  EXPECT_LT(now.y, 340);
}

TEST_F(PadCursor, ShouldersPickTheKindsBGivesUpStartPausesAndTheMouseTakesOver) {
  ASSERT_EQ(engine_.scenes().LoadNow("Level1"), "");
  driver_.RunFrames(2);
  Press(PadButton::kStart);  // on the start card: Play
  GameManager& gm = *GameManager::current;
  TowerBuilder& builder = *TowerBuilder::current;
  ASSERT_TRUE(GamepadCursor::current->active());
  EXPECT_FALSE(gm.IsPaused());
  const int coins = gm.GetCoins();
  auto carried = [&]() -> std::string {
    if (!builder.isPressed || !builder.curSelectedTower) return "";
    return builder.curSelectedTower->gameObject()->name();
  };
  Press(PadButton::kRightShoulder);
  EXPECT_EQ(carried(), "ArcherTower1");
  Press(PadButton::kRightShoulder);
  EXPECT_EQ(carried(), "WizardTower1");
  Press(PadButton::kLeftShoulder);
  EXPECT_EQ(carried(), "ArcherTower1");
  Press(PadButton::kLeftShoulder);
  EXPECT_EQ(carried(), "SorcererTower1") << "round past the first";
  Press(PadButton::kB);
  EXPECT_EQ(carried(), "");
  EXPECT_EQ(gm.GetCoins(), coins) << "a tower given up costs nothing";
  EXPECT_NE(builder.pointer, nullptr) << "the placement tool's ray runs through the cursor";

  Press(PadButton::kStart);
  EXPECT_TRUE(gm.IsPaused());
  Press(PadButton::kStart);
  EXPECT_FALSE(gm.IsPaused());

  input_->MouseMove({300, 300});
  driver_.RunFrames(1);
  EXPECT_FALSE(GamepadCursor::current->active());
  EXPECT_EQ(builder.pointer, nullptr) << "the placement tool reads the mouse again";
}

}  // namespace
}  // namespace gk::testing
