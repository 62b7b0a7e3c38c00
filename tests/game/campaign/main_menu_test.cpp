// The main menu's panels, quality dropdown and quitting, and the way back to the menu scene.
#include <gtest/gtest.h>

#include "engine/app/quality.h"
#include "engine/prefs/preference_store.h"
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

// The dropdown shows the level running: one of the four steps, or a fifth option naming a level
// outside them. Starting the menu changes no level and stores nothing.
TEST(MainMenu, DropdownShowsTheRunningLevel) {
  struct Case {
    int engineLevel;
    int sceneValue;
    int shown;
    const char* caption;
  };
  const Case cases[] = {{3, 0, 1, "High"},   {0, 2, 0, "Very Low"},  {5, 0, 2, "Ultra"},
                        {6, 0, 3, "Ultra+"}, {2, 3, 4, "Medium"},    {4, 1, 4, "Very High"},
                        {1, 0, 4, "Low"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engineLevel);
    TestMenu menu;
    menu.quality().SetQualityLevel(c.engineLevel);
    menu.dropdownValue = c.sceneValue;
    menu.Load();
    menu.Frames(1);
    const Dropdown& dropdown = menu.Get<Dropdown>("MainPanel/Quality");
    EXPECT_EQ(dropdown.value(), c.shown);
    EXPECT_EQ(dropdown.options()[static_cast<std::size_t>(dropdown.value())], c.caption);
    EXPECT_EQ(dropdown.options().size(), c.shown == 4 ? 5u : 4u);
    EXPECT_EQ(menu.quality().currentLevel(), c.engineLevel) << "the start changes no level";
    EXPECT_FALSE(menu.prefs().HasKey("quality")) << "nothing was chosen";
  }
}

TEST(MainMenu, QualityStepsApplyTheirEngineLevelAndAreStored) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  int told = 0;
  menu.quality().AddListener([&](const QualityLevel&, const QualityLevel&) { ++told; });
  const std::pair<int, int> steps[] = {{0, 0}, {2, 5}, {4, 5}, {-1, 5}, {3, 6}, {1, 3}};
  for (const auto& [step, level] : steps) {
    menu.menu().SetQuality(step);
    EXPECT_EQ(menu.quality().currentLevel(), level) << "step " << step;
    EXPECT_EQ(menu.prefs().GetInt("quality", -1), level) << "step " << step;
  }
  EXPECT_EQ(told, 4);
  Dropdown& dropdown = menu.Get<Dropdown>("MainPanel/Quality");
  EXPECT_EQ(dropdown.value(), 1) << "the dropdown follows";
  // A pick in the list goes the same way; a pick of the option shown applies it again.
  dropdown.Choose(2);
  EXPECT_EQ(menu.quality().currentLevel(), 5);
  EXPECT_EQ(told, 5);
  dropdown.Choose(2);
  EXPECT_EQ(told, 6) << "re-applied";
  menu.Frames(1);
  EXPECT_EQ(PreferenceStore(menu.folder()).GetInt("quality", -1), 5) << "on disk at frame end";
}

TEST(MainMenu, TheFifthOptionReappliesTheRunningLevelAndGoesWithAStep) {
  TestMenu menu;
  menu.quality().SetQualityLevel(1);
  menu.Load();
  menu.Frames(1);
  int told = 0;
  menu.quality().AddListener([&](const QualityLevel&, const QualityLevel&) { ++told; });
  Dropdown& dropdown = menu.Get<Dropdown>("MainPanel/Quality");
  dropdown.Choose(4);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(menu.quality().currentLevel(), 1);
  EXPECT_EQ(menu.prefs().GetInt("quality", -1), 1);
  dropdown.Choose(0);
  EXPECT_EQ(menu.quality().currentLevel(), 0);
  EXPECT_EQ(dropdown.options().size(), 4u);
  EXPECT_EQ(dropdown.value(), 0);
  menu.menu().SetQuality(4);  // no fifth option any more
  EXPECT_EQ(told, 2);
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
