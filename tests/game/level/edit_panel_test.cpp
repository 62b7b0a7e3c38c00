// The tower edit panel through the HUD's own buttons on Level1: it stays open after Upgrade and
// shows the new level (in words and marks), and a sale's refund rises from the cells.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/hud_button.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Loads Level1 with the whole engine and no window. Members are built in declaration order, so the
// engine and both streams must stand before run, whose constructor takes them.
struct Level {
  Engine engine{CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes};
  std::ostringstream out, err;
  LevelRun run{engine, out, err};
  Level() {
    // A fixed seed makes each run repeat the same random draws.
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    EXPECT_EQ(run.Load("Level1"), "");
  }
  // Parses a script and runs it up to the given second. A failed ASSERT leaves only this method,
  // so the calling test still goes on to its next line.
  void Play(const std::string& script, double seconds) {
    const LevelScript parsed = LevelScript::Parse(script, "s");
    ASSERT_EQ(parsed.error, "");
    run.Run(parsed, seconds);
    EXPECT_EQ(err.str(), "");
  }
  Scene& scene() { return *engine.activeScene(); }
  void Frames(int n) { HeadlessDriver(engine).RunFrames(n); }
  // Presses the shown HUD button of that action, as a click does, and runs a frame.
  void Press(const std::string& action) {
    // Skips hidden or disabled buttons of the same action and presses the first live one. It
    // returns at once, so the loop never goes on after a press that may have changed the HUD.
    for (HudButton* b : scene().FindObjectsOfType<HudButton>()) {
      if (b->action != action || !b->isActiveAndEnabled()) continue;
      b->GetComponent<Button>()->Press();
      return Frames(1);
    }
    ADD_FAILURE() << "no " << action << " button shown";
  }
  [[nodiscard]] bool PanelOpen() const {
    return UIController::current->towerEditPanel->gameObject()->activeInHierarchy();
  }
  // The texts under the pop-up canvas.
  std::vector<Text*> Popups() {
    std::vector<Text*> texts;
    UIController::current->cameraCanvas->gameObject()->GetComponentsInChildren<Text>(texts, true);
    return texts;
  }
};

TEST(EditPanel, StaysOpenAfterUpgradeShowingTheNewLevelInWordsAndMarks) {
  Level level;
  level.Play("0 play\n0.5 place archer 5 8\n1 select 5 8\n", 1.2);
  UIController& hud = *UIController::current;
  ASSERT_TRUE(level.PanelOpen());
  const int levels = UIController::TowerLevels(*TowerBuilder::current->curSelectedTower);
  // With three levels or more, the tower at level 2 still has a next upgrade, which the price
  // check at the end relies on.
  ASSERT_GE(levels, 3) << "the archer's chain of templates";
  EXPECT_EQ(hud.editTitle->text, "Archer tower, level 1");
  EXPECT_EQ(hud.editLevel->text, UIController::LevelMarks(1, levels));
  // The other mark checks compare LevelMarks with itself, so this one pins the real characters:
  // level 2 of 3 gives two filled circles and one hollow.
  EXPECT_EQ(UIController::LevelMarks(2, 3), "\u25CF\u25CF\u25CB");

  level.Press("Upgrade");
  ASSERT_TRUE(level.PanelOpen()) << "the panel stays with its tower";
  // The selection is read again because the upgrade puts another object in the old tower's place.
  const auto* tower = dynamic_cast<const Tower*>(TowerBuilder::current->curSelectedTower.get());
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->gameObject()->name(), "ArcherTower2") << "on the new level's tower";
  EXPECT_EQ(hud.editTitle->text, "Archer tower, level 2");
  EXPECT_EQ(hud.editLevel->text, UIController::LevelMarks(2, levels));
  EXPECT_EQ(hud.upgradeCost->text, std::to_string(tower->UpgradeCost())) << "the next price";
}

TEST(EditPanel, ASaleShowsItsRefundRisingFromTheCells) {
  Level level;
  level.Play("0 play\n0.5 place archer 5 8\n1 select 5 8\n", 1.2);
  // The refund is read before the press, while the tower is still selected. The cast to a
  // reference throws if the selection is no Tower.
  const int refund = dynamic_cast<const Tower&>(*TowerBuilder::current->curSelectedTower).RemoveCost();
  level.Press("Remove");
  EXPECT_FALSE(level.PanelOpen());
  Text* sign = nullptr;
  for (Text* t : level.Popups()) {
    if (t->text == "+" + std::to_string(refund)) sign = t;
  }
  ASSERT_NE(sign, nullptr) << "\"+" << refund << "\" over the cells";
  // A copy, so the starting height is still there to compare with after the sign has moved.
  const glm::vec3 first = sign->transform().position();
  // The tower placed at 5 8 has its middle half a cell further along both axes, at 5.5 and 8.5.
  EXPECT_NEAR(first.x, 5.5f, 0.01f);  // where the tower stood: between cells 5 and 6
  EXPECT_NEAR(first.z, 8.5f, 0.01f);
  level.Frames(30);
  ASSERT_NE(sign->gameObject(), nullptr);
  EXPECT_GT(sign->transform().position().y, first.y + 0.2f) << "it rises";
}

}  // namespace
}  // namespace gk
