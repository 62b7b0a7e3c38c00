// The game's own upgrade shop worked by presses on the screen: a bought upgrade shows as owned,
// Buy says why it cannot act, and the Upgrades button's badge counts the stars to spend.
#include <gtest/gtest.h>

#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

class ShopReasons : public MenuFromFiles {
 protected:
  static constexpr const char* kRow = "UpgradesPanel/shopWindow/rowArcher/ArcherBtns/B";
  static constexpr const char* kBuy = "UpgradesPanel/shopWindow/Buy";

  void OpenWith(int stars) {
    prefs_->SetInt("stars", stars);
    prefs_->SetString("archerUpgrades",
                      R"({"up1":true,"up2":false,"up3":false,"up4":false,"up5":false,"towerType":0})");
    Load();
  }
  std::string BuySays() {
    return scene().Find(kBuy)->GetComponentInChildren<Text>(true)->text;
  }
  // The words on an entry's button and its children, as one line.
  std::string EntrySays(int j) {
    std::vector<Text*> texts;
    scene().Find(kRow + std::to_string(j))->GetComponentsInChildren<Text>(texts, false);
    std::string out;
    for (const Text* t : texts) out += (out.empty() ? "" : " ") + t->text;
    return out;
  }
  GameObject& Badge() { return *scene().FindObjectOfType<LevelManager>()->starsBadge; }
  int Wallet() { return scene().FindObjectOfType<LevelManager>()->stars; }
};

// Archer upgrade I is owned, II costs 1, V costs 2; the wallet holds 1.
TEST_F(ShopReasons, BuySaysWhyItCannotActAndABoughtUpgradeShowsOwned) {
  OpenWith(1);
  EXPECT_TRUE(Badge().activeInHierarchy());
  EXPECT_EQ(Badge().GetComponentInChildren<Text>(true)->text, "1");
  PressAt("MainPanel/bottomBar/shopButton");
  driver_.RunFrames(1);
  EXPECT_EQ(EntrySays(0), "I Owned");
  EXPECT_EQ(EntrySays(1), "II 1");

  PressAt(kBuy);
  EXPECT_EQ(BuySays(), "Choose an upgrade first");
  struct Case {
    int entry;
    const char* says;
  };
  for (const Case& c : {Case{4, "Needs 1 more star"}, Case{0, "Already owned"}}) {
    SCOPED_TRACE(c.says);
    PressAt(kRow + std::to_string(c.entry));
    EXPECT_EQ(BuySays(), c.says);
    PressAt(kBuy);  // refused: nothing is paid, it says so again
    EXPECT_EQ(BuySays(), c.says);
    EXPECT_EQ(Wallet(), 1);
  }
  PressAt(std::string(kRow) + "1");
  EXPECT_EQ(BuySays(), "Buy");
  PressAt(kBuy);
  EXPECT_EQ(Wallet(), 0);
  EXPECT_EQ(BuySays(), "Already owned");
  driver_.RunFrames(1);  // the bought entry's price tag goes at the frame's end
  EXPECT_EQ(EntrySays(1), "II Owned");
  EXPECT_FALSE(Badge().activeInHierarchy()) << "no stars wait to be spent";
}

// Two stars short reads in the plural; the badge counts what the wallet holds.
TEST_F(ShopReasons, TheShortfallAndTheBadgeCountTheWallet) {
  OpenWith(0);
  EXPECT_FALSE(Badge().activeInHierarchy());
  PressAt("MainPanel/bottomBar/shopButton");
  driver_.RunFrames(1);
  PressAt(std::string(kRow) + "4");
  EXPECT_EQ(BuySays(), "Needs 2 more stars");
  scene().FindObjectOfType<LevelManager>()->ChangeStars(5);
  EXPECT_EQ(Badge().GetComponentInChildren<Text>(true)->text, "5");
}

}  // namespace
}  // namespace gk::testing
