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
  // Every kind's upgrades owned, but upgrade V of the kinds named.
  void OwnAllBut(const std::string& fifthLeft) {
    for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
      const bool left = fifthLeft.find(kind) != std::string::npos;
      prefs_->SetString(std::string(kind) + "Upgrades",
                        std::string(R"({"up1":true,"up2":true,"up3":true,"up4":true,"up5":)") +
                            (left ? "false" : "true") + "}");
    }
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

// The badge means "something to buy now": it shows while the wallet pays for an upgrade not
// owned yet, and hides with stars that buy nothing, as when everything is owned.
TEST_F(ShopReasons, TheBadgeShowsOnlyWhileTheStarsBuySomething) {
  struct Case {
    bool fifthOwned;  // every kind's upgrades I to IV are owned; V (2 stars) too when true
    int stars;
    bool badge;
  } cases[] = {{true, 5, false}, {false, 1, false}, {false, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.fifthOwned ? "all owned, " : "V left, ") << c.stars);
    OwnAllBut(c.fifthOwned ? "" : "archer wizard mortar sorcerer");
    prefs_->SetInt("stars", c.stars);
    Load();
    EXPECT_EQ(Badge().activeSelf(), c.badge);
  }
}

// With every upgrade owned the shop says there is nothing left to buy instead of asking for a
// choice.
TEST_F(ShopReasons, WithEverythingOwnedTheShopSaysSo) {
  OwnAllBut("");
  prefs_->SetInt("stars", 4);
  Load();
  PressAt("MainPanel/bottomBar/shopButton");
  driver_.RunFrames(1);
  EXPECT_EQ(scene().FindObjectOfType<UpgradePurchasing>()->descriptionText->text,
            UpgradePurchasing::kAllOwned);
}

// Buying the last upgrade the stars pay for takes the badge away, though stars are left.
TEST_F(ShopReasons, BuyingTheLastUpgradeWithinReachHidesTheBadge) {
  OwnAllBut("archer");
  prefs_->SetInt("stars", 3);
  Load();
  EXPECT_TRUE(Badge().activeSelf());
  PressAt("MainPanel/bottomBar/shopButton");
  driver_.RunFrames(1);
  PressAt(std::string(kRow) + "4");
  PressAt(kBuy);
  EXPECT_EQ(Wallet(), 1);
  EXPECT_FALSE(Badge().activeSelf()) << "one star left, nothing to buy";
}

}  // namespace
}  // namespace gk::testing
