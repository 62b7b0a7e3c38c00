// The main menu's panels, quality dropdown and quitting, and the way back to the menu scene.
#include <gtest/gtest.h>

#include "engine/app/quality.h"
#include "game/campaign/main_menu_manager.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

TEST(MainMenu, ShowingAndHidingTheShopLeavesTheMainPanel) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  menu.menu().ShowUpgradesPanel();
  EXPECT_TRUE(menu.Object("UpgradesPanel").activeSelf());
  EXPECT_FALSE(menu.Object("MainPanel").activeSelf());
  menu.Frames(1);  // the shop builds itself in its first shown frame
  EXPECT_EQ(menu.shop().allUpgrades().size(), 7u);
  menu.menu().HideUpgradesPanel();
  EXPECT_FALSE(menu.Object("UpgradesPanel").activeSelf());
  EXPECT_TRUE(menu.Object("MainPanel").activeSelf());
}

TEST(MainMenu, DropdownStartsAtTheEngineLevelsStep) {
  struct Case {
    int engineLevel;
    int sceneValue;
    int shown;
  };
  const Case cases[] = {{3, 0, 1}, {0, 2, 0}, {5, 0, 2}, {6, 0, 3}, {2, 3, 3}, {4, 1, 1}};
  for (const Case& c : cases) {
    TestMenu menu;
    menu.quality().SetQualityLevel(c.engineLevel);
    menu.dropdownValue = c.sceneValue;
    menu.Load();
    menu.Frames(1);
    EXPECT_EQ(menu.Get<Dropdown>("MainPanel/Quality").value(), c.shown)
        << "engine level " << c.engineLevel;
    EXPECT_EQ(menu.quality().currentLevel(), c.engineLevel) << "the start changes no level";
  }
}

TEST(MainMenu, QualityStepsApplyTheirEngineLevel) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  int told = 0;
  menu.quality().AddListener([&](const QualityLevel&, const QualityLevel&) { ++told; });
  const std::pair<int, int> steps[] = {{0, 0}, {2, 5}, {4, 5}, {-1, 5}, {3, 6}, {1, 3}};
  for (const auto& [step, level] : steps) {
    menu.menu().SetQuality(step);
    EXPECT_EQ(menu.quality().currentLevel(), level) << "step " << step;
  }
  EXPECT_EQ(told, 4);
  // A choice in the dropdown goes the same way.
  menu.Get<Dropdown>("MainPanel/Quality").SetValue(2);
  EXPECT_EQ(menu.quality().currentLevel(), 5);
}

TEST(MainMenu, StartsTheClockAndQuits) {
  TestMenu menu;
  menu.engine().context().time().SetTimeScale(0);  // as a level's pause panel leaves it
  menu.Load();
  menu.Frames(1);
  EXPECT_EQ(menu.engine().context().time().timeScale(), 1);
  menu.menu().QuitGame();
  EXPECT_TRUE(menu.engine().quitRequested());
}

TEST(MainMenu, MainMenuManagerGoesBackToTheMenu) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  menu.selection().PlayBtnClick();
  menu.Frames(6);
  ASSERT_EQ(menu.engine().scenes().activeName(), "L1");
  menu.scene().Find("LevelRoot")->AddComponent<MainMenuManager>()->Play();
  menu.Frames(1);
  EXPECT_EQ(menu.engine().scenes().activeName(), "MainMenu");
}

}  // namespace
}  // namespace gk::testing
