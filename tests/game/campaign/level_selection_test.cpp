// Level selection: stars summed from the records, locks by the running total, star displays,
// the initial selection, level buttons, and Play loading the level behind a progress bar.
#include <gtest/gtest.h>

#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

// Drives the level selection of a TestMenu from outside: a test sets up levels and stored records,
// calls Load, runs a frame, and then reads the locks, the total, the selection, the buttons and
// the panel. The setup has to come before Load, because the records decide what the menu shows.
// The later tests go on to press level buttons or call PlayBtnClick, and step frames one at a time
// to follow the loading screen up to the scene switch or a failed load.
std::string Record(int stars, bool passed) {
  return "{\"starAmount\":" + std::to_string(stars) +
         ",\"isPassed\":" + (passed ? "true" : "false") + "}";
}

// "o" open, "L" locked, per level in list order.
std::string Locks(TestMenu& menu) {
  std::string out;
  // One character per level keeps string positions equal to level indices, which the lock test
  // relies on when it indexes the expected string.
  for (const auto& level : menu.selection().levels()) out += level.isLocked ? 'L' : 'o';
  return out;
}

TEST(LevelSelection, LocksByTheRunningTotalOfStars) {
  struct Case {
    const char* what;
    std::vector<LevelSpec> levels;
    std::vector<int> stars;  // stored per level; -1: no record
    const char* locks;
    int total;
  };
  // Each price is compared with the sum up to and including that level. In the first case the sum
  // stays 3, so L2 at 5 is locked while L3 at 2 is open again. In the case of later stars, L2 at 4
  // meets a sum of only 1, although the final total is 4.
  const Case cases[] = {
      {"a later price the earlier stars do not reach",
       {{"L1", 0}, {"L2", 5}, {"L3", 2}},
       {3, -1, -1},
       "oLo",
       3},
      {"price equal to the total is open", {{"L1", 0}, {"L2", 3}}, {3, -1}, "oo", 3},
      {"one star short", {{"L1", 0}, {"L2", 4}}, {3, -1}, "oL", 3},
      {"a level's own stars count towards its price", {{"L1", 0}, {"L2", 2}}, {1, 2}, "oo", 3},
      {"stars of later levels never open an earlier one",
       {{"L1", 0}, {"L2", 4}, {"L3", 0}},
       {1, -1, 3},
       "oLo",
       4},
      {"price 0 is always open", {{"L1", 0}, {"L2", 0}}, {-1, -1}, "oo", 0},
      {"a locked first level", {{"L1", 1}, {"L2", 0}}, {-1, -1}, "Lo", 0},
  };
  for (const Case& c : cases) {
    TestMenu menu;
    menu.levels = c.levels;
    for (std::size_t i = 0; i < c.stars.size(); ++i) {
      // A level marked -1 gets no key at all, which is not the same as a stored record with 0
      // stars.
      if (c.stars[i] >= 0) menu.prefs().SetString(c.levels[i].id, Record(c.stars[i], true));
    }
    menu.Load();
    menu.Frames(1);
    EXPECT_EQ(Locks(menu), c.locks) << c.what;
    EXPECT_EQ(menu.selection().totalStarAmount, c.total) << c.what;
    EXPECT_EQ(menu.Get<Text>("MainPanel/TotalStars").text, std::to_string(c.total)) << c.what;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      Button& button = menu.LevelButton(c.levels[i].id);
      // A lock has to show in two ways at once: the button refuses input, and it has a child named
      // Lock, which an open button must not have.
      const bool locked = c.locks[i] == 'L';
      EXPECT_EQ(button.interactable, !locked) << c.what << ", level " << i;
      EXPECT_EQ(button.transform().Find("Lock") != nullptr, locked) << c.what << ", level " << i;
    }
  }
}

TEST(LevelSelection, StarDisplaysShowEachLevelsRatingLockedOrNot) {
  TestMenu menu;
  // The records below add up to 1 + 3 + 2 = 6 stars, so a price of 9 keeps L4 locked even with its
  // own stars counted.
  menu.levels = {{"L1", 0}, {"L2", 0}, {"L3", 0}, {"L4", 9}};
  menu.prefs().SetString("L1", Record(1, true));
  menu.prefs().SetString("L2", Record(3, true));
  menu.prefs().SetString("L4", Record(2, true));  // stored, yet the level is locked
  menu.Load();
  menu.Frames(1);
  // The string marks one rating instead of filling up: 1 star gives "100", 3 stars "001", and no
  // stars "000".
  EXPECT_EQ(menu.StarsShown("L1"), "100");
  EXPECT_EQ(menu.StarsShown("L2"), "001");
  EXPECT_EQ(menu.StarsShown("L3"), "000");
  EXPECT_EQ(menu.StarsShown("L4"), "010");
  // The display sits on its button; a locked button ignores presses.
  const auto* l4 = menu.Entry("L4");
  EXPECT_EQ(l4->stars->transform().parent(), &l4->levelButton->transform());
  EXPECT_EQ(l4->stars->transform().position(), l4->levelButton->transform().position());
  menu.LevelButton("L4").Press();
  EXPECT_NE(menu.selection().selectedLvlId, "L4");
}

TEST(LevelSelection, UpdateStarUiShowsOneRatingAndIgnoresOthers) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  auto& display = *menu.Entry("L1")->stars;
  auto shown = [&] { return menu.StarsShown("L1"); };
  // The steps run on one display, so their order matters. 4 and -1 must leave the "010" set by 2,
  // and the closing 7 must leave the "000" set by 0.
  const std::pair<int, const char*> steps[] = {{2, "010"}, {4, "010"}, {-1, "010"}, {3, "001"},
                                               {1, "100"}, {0, "000"}, {7, "000"}};
  for (const auto& [amount, expected] : steps) {
    display.UpdateStarUI(amount);
    EXPECT_EQ(shown(), expected) << "after " << amount;
  }
}

TEST(LevelSelection, DamagedRecordsNeitherCrashNorUnlock) {
  struct Case {
    const char* record;  // stored under L1
    int l1Stars;         // what L1 counts
    bool l1Passed;
    const char* locks;  // L1 (cost 0), L2 (cost 3)
  };
  // A member of the wrong type voids the whole record, so isPassed stays false too. A number out
  // of range is clamped instead: -4 counts as 0 and 99 as 3, which just pays L2's price of 3.
  const Case cases[] = {
      {"not json at all", 0, false, "oL"},
      {R"({"starAmount":"3","isPassed":true})", 0, false, "oL"},
      {R"({"starAmount":-4,"isPassed":true})", 0, true, "oL"},
      {R"({"starAmount":99,"isPassed":true})", 3, true, "oo"},
      // Members that name other fields of the entry are not for a record to change.
      {R"({"starAmount":1,"isPassed":true,"starCost":0,"isLocked":false,"levelId":"L2"})", 1, true,
       "oL"},
  };
  for (const Case& c : cases) {
    TestMenu menu;
    menu.levels = {{"L1", 0}, {"L2", 3}};
    menu.prefs().SetString("L1", c.record);
    // If a record could set these fields, L2 would be open in every case; as it is, only L1's
    // stars decide.
    menu.prefs().SetString("L2", R"({"starCost":0,"isLocked":false})");
    menu.Load();
    menu.Frames(1);
    EXPECT_EQ(menu.Entry("L1")->starAmount, c.l1Stars) << c.record;
    EXPECT_EQ(menu.Entry("L1")->isPassed, c.l1Passed) << c.record;
    EXPECT_EQ(menu.Entry("L2")->levelId, "L2") << c.record;
    EXPECT_EQ(Locks(menu), c.locks) << c.record;
  }
}

TEST(LevelSelection, InitialSelection) {
  struct Case {
    const char* what;
    std::vector<LevelSpec> levels;
    std::vector<bool> passed;
    const char* selected;
    int panelOn;  // index of the button the panel sits on; -1: not moved
  };
  // The search for a level stops at a locked one. With L3 at 99 it falls back to L2, and with L1
  // locked nothing is selected, even though L2 costs 0.
  const Case cases[] = {
      {"next open level after the passed ones",
       {{"L1", 0}, {"L2", 0}, {"L3", 0}},
       {true, true, false},
       "L3",
       2},
      {"last passed level before a locked one",
       {{"L1", 0}, {"L2", 0}, {"L3", 99}},
       {true, true, false},
       "L2",
       1},
      {"every level passed: the first",
       {{"L1", 0}, {"L2", 0}, {"L3", 0}},
       {true, true, true},
       "L1",
       0},
      {"nothing passed: the first", {{"L1", 0}, {"L2", 0}}, {false, false}, "L1", 0},
      {"a locked first level: nothing", {{"L1", 5}, {"L2", 0}}, {false, false}, "", -1},
  };
  for (const Case& c : cases) {
    TestMenu menu;
    menu.levels = c.levels;
    for (std::size_t i = 0; i < c.passed.size(); ++i) {
      if (c.passed[i]) menu.prefs().SetString(c.levels[i].id, Record(1, true));
    }
    menu.Load();
    menu.Frames(1);
    EXPECT_EQ(menu.selection().selectedLvlId, c.selected) << c.what;
    // glm::vec3(100) sets all three components to 100, the place where a panel that was never
    // moved is expected.
    const glm::vec3 expected =
        c.panelOn < 0 ? glm::vec3(100) : TestMenu::ButtonAt(static_cast<std::size_t>(c.panelOn));
    EXPECT_EQ(menu.PanelAt(), expected) << c.what;
  }
}

TEST(LevelSelection, LevelButtonsSelectAndMarkTheirLevel) {
  TestMenu menu;
  menu.levels = {{"L1", 0}, {"L2", 0}, {"L3", 0}};
  menu.Load();
  menu.Frames(1);
  // Play stays disabled after the start and is enabled only once a level button has been pressed.
  EXPECT_FALSE(menu.Get<Button>("MainPanel/Play").interactable);
  menu.LevelButton("L3").Press();
  EXPECT_EQ(menu.selection().selectedLvlId, "L3");
  EXPECT_TRUE(menu.Get<Button>("MainPanel/Play").interactable);
  EXPECT_EQ(menu.PanelAt(), TestMenu::ButtonAt(2));
  menu.LevelButton("L2").Press();
  EXPECT_EQ(menu.selection().selectedLvlId, "L2");
  EXPECT_EQ(menu.PanelAt(), TestMenu::ButtonAt(1));
}

TEST(LevelSelection, PlayLoadsTheSelectedLevelBehindTheProgressBar) {
  TestMenu menu;
  menu.levels = {{"L1", 0}, {"L2", 0}};
  menu.Load();
  menu.Frames(1);
  menu.LevelButton("L2").Press();
  GameObject& screen = menu.Object("LoadingScreen");
  Slider& bar = menu.Get<Slider>("LoadingScreen/Progress");
  // A leftover value makes the reset visible: without it the first entry of seen would be 0.6, not
  // 0.
  bar.SetValue(0.6f);
  menu.selection().PlayBtnClick();
  EXPECT_TRUE(screen.activeSelf());
  // The first value is written in the very frame of the request.
  std::vector<float> seen{bar.value()};
  // The limit of 20 values ends the loop if the switch never comes.
  while (menu.engine().scenes().activeName() == TestMenu::kMenu && seen.size() < 20) {
    menu.Frames(1);
    // The bar belongs to the menu scene, so it is read only while that scene is still active.
    if (menu.engine().scenes().activeName() == TestMenu::kMenu) seen.push_back(bar.value());
  }
  // Three frames advance the bar and the fourth switches the scene. Quarters are exact in a float,
  // so comparing with == is sound.
  EXPECT_EQ(seen, (std::vector<float>{0, 0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(menu.engine().scenes().activeName(), "L2");
  EXPECT_NE(menu.scene().Find("LevelRoot"), nullptr);
}

TEST(LevelSelection, PressingPlayAgainKeepsTheLoadingScreenUntilTheSwitch) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  menu.selection().PlayBtnClick();
  menu.Frames(2);
  menu.selection().PlayBtnClick();  // the newer load takes over from the first
  // The second press starts the count afresh: three more frames in the menu, then the switch on
  // the fourth. Had the first load gone on, the switch would have come on the second of these
  // frames.
  for (int i = 0; i < 3; ++i) {
    menu.Frames(1);
    ASSERT_EQ(menu.engine().scenes().activeName(), TestMenu::kMenu);
    EXPECT_TRUE(menu.Object("LoadingScreen").activeSelf()) << "frame " << i;
  }
  menu.Frames(1);
  EXPECT_EQ(menu.engine().scenes().activeName(), "L1");
}

TEST(LevelSelection, AFailedLoadGivesTheMenuBack) {
  TestMenu menu;
  menu.levels = {{"L1", 0}, {TestMenu::kBroken, 0}};
  menu.Load();
  menu.Frames(1);
  menu.LevelButton(TestMenu::kBroken).Press();
  menu.selection().PlayBtnClick();
  EXPECT_TRUE(menu.Object("LoadingScreen").activeSelf());
  // A working load is also still in the menu after three frames, so it is the hidden loading
  // screen that tells a failure from a load in progress.
  menu.Frames(3);
  EXPECT_EQ(menu.engine().scenes().activeName(), TestMenu::kMenu);
  EXPECT_FALSE(menu.Object("LoadingScreen").activeSelf());
}

TEST(LevelSelection, LevelsOutsideTheSceneListShowLockedAndCountNothing) {
  // L2 is left out of the scene list but stays among the levels below, with a price of 0 that
  // would otherwise open it.
  TestMenu menu({TestMenu::kMenu, "L1", "L3"});
  menu.levels = {{"L1", 0}, {"L2", 0}, {"L3", 1}};
  menu.prefs().SetString("L1", Record(2, true));
  menu.prefs().SetString("L2", Record(3, true));  // not shipped: its stars do not count
  menu.Load();
  menu.Frames(1);
  EXPECT_FALSE(menu.LevelButton("L2").interactable);
  EXPECT_NE(menu.LevelButton("L2").transform().Find("Lock"), nullptr);
  // An unlisted level reads "none", unlike the "000" of a listed level without stars.
  EXPECT_EQ(menu.StarsShown("L2"), "none");
  EXPECT_EQ(menu.selection().totalStarAmount, 2);
  // L1's 2 stars cover L3's price of 1, so the selection passes over L2 and lands on L3.
  EXPECT_EQ(menu.selection().selectedLvlId, "L3");
}

}  // namespace
}  // namespace gk::testing
