// The star wallet and the upgrade shop: the wallet's key, the shop's joined list with price
// tags and tints, selection and the Buy button's state, purchases stored per tower kind.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

// Each test builds a menu scene in code, runs it without a window and compares component state,
// labels and the preference store. Stored records and the menu's settings must be in place before
// Load, which builds the scene from them; the shop then joins its list and hangs its price tags in
// the first frame. Pressing a shop button selects an upgrade, and PurchaseUpgrade acts on that
// selection. A tower kind's record is stored within the purchase itself, while the wallet's stars
// are stored by the next frame, so the tests place their Frames calls accordingly.
TEST(StarWallet, CreatedOnFirstStartThenReadAndWrittenBack) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  EXPECT_TRUE(menu.prefs().HasKey("stars"));
  // The fallback of -1 differs from the expected 0, so a missing key cannot pass as an empty
  // wallet.
  EXPECT_EQ(menu.prefs().GetInt("stars", -1), 0);
  EXPECT_EQ(menu.Get<Text>("UpgradesPanel/Wallet").text, "0");

  // 0 + 7 - 10 gives -3, and the label must follow without a frame in between.
  menu.wallet().ChangeStars(7);
  menu.wallet().ChangeStars(-10);  // nothing keeps the wallet above zero
  EXPECT_EQ(menu.Get<Text>("UpgradesPanel/Wallet").text, "-3");
  EXPECT_EQ(menu.prefs().GetInt("stars"), 0);  // reaches the store with the next frame
  menu.Frames(1);
  EXPECT_EQ(menu.prefs().GetInt("stars"), -3);
  // A second store opened on the same folder sees only what was flushed at the frame's end, so
  // this proves that -3 left the first store's memory.
  EXPECT_EQ(PreferenceStore(menu.folder()).GetInt("stars"), -3);

  // Rewriting an unchanged wallet every frame costs the disk nothing.
  const std::int64_t statements = menu.prefs().statementsRun();
  menu.Frames(10);
  EXPECT_EQ(menu.prefs().statementsRun(), statements);

  menu.Load();  // the next visit reads what was stored
  menu.Frames(1);
  EXPECT_EQ(menu.wallet().stars, -3);
}

TEST(StarWallet, AWalletAtAnEndOfTheIntegersStaysThereInsteadOfWrapping) {
  TestMenu menu;
  menu.Load();
  menu.Frames(1);
  // In plain int arithmetic the first two sums would overflow, which is undefined in C++. The
  // third shows that a wallet at the limit can still move away from it.
  const struct {
    int start, change, expected;
  } cases[] = {{INT32_MAX, 5, INT32_MAX}, {INT32_MIN, -1, INT32_MIN}, {INT32_MAX, -1, INT32_MAX - 1}};
  for (const auto& c : cases) {
    menu.wallet().stars = c.start;
    menu.wallet().ChangeStars(c.change);
    EXPECT_EQ(menu.wallet().stars, c.expected) << c.start << " + " << c.change;
  }
}

TEST(StarWallet, AWalletStoredAsTextStartsAtZeroAndIsRepaired) {
  TestMenu menu;
  menu.prefs().SetString("stars", "lots");
  menu.Load();
  menu.Frames(1);
  EXPECT_EQ(menu.wallet().stars, 0);
  EXPECT_EQ(menu.prefs().GetInt("stars", -1), 0);
}

// GoogleTest makes a new fixture for each test, so the menu, its temporary folder and its store
// are not shared between them.
class ShopTest : public ::testing::Test {
 protected:
  // Both values must be set before Load: the wallet takes its stars from the key, and the scene
  // builder reads shopShown when it makes the panel. The frame afterwards lets the shop build its
  // list and tags.
  void Open(int wallet) {
    menu.prefs().SetInt("stars", wallet);
    menu.shopShown = true;
    menu.Load();
    menu.Frames(1);
  }
  bool HasPriceTag(Button& b) { return b.transform().Find("PriceTag") != nullptr; }
  std::string PriceOf(Button& b) {
    Transform* label = b.transform().Find("PriceTag/Label");
    return label ? label->gameObject().GetComponent<Text>()->text : "<none>";
  }
  Button& Buy() { return menu.Get<Button>("UpgradesPanel/Buy"); }
  TestMenu menu;
};

TEST_F(ShopTest, JoinsTheKindsInOrderWithPriceTags) {
  Open(0);
  const auto& all = menu.shop().allUpgrades();
  // Two archer, three wizard, one mortar and one sorcerer upgrade make seven. The assertion stops
  // the test before the loop could index past the end of the expected table.
  ASSERT_EQ(all.size(), 7u);
  const struct {
    const char* row;
    int j;
    int cost;
    UpgradesData::Type kind;
  } expected[] = {{"ArcherBtns", 0, 1, UpgradesData::Type::Archer},
                  {"ArcherBtns", 1, 2, UpgradesData::Type::Archer},
                  {"WizardBtns", 0, 1, UpgradesData::Type::Wizard},
                  {"WizardBtns", 1, 3, UpgradesData::Type::Wizard},
                  {"WizardBtns", 2, 5, UpgradesData::Type::Wizard},
                  {"MortarBtns", 0, 2, UpgradesData::Type::Mortar},
                  {"SorcererBtns", 0, 4, UpgradesData::Type::Sorcerer}};
  for (std::size_t k = 0; k < all.size(); ++k) {
    Button& button = menu.ShopButton(expected[k].row, expected[k].j);
    // Ids count from 1 and restart with each kind: the third wizard upgrade has joined index 4 but
    // id 3.
    EXPECT_EQ(all[k].upgradeId, expected[k].j + 1) << k;
    EXPECT_EQ(all[k].button.get(), &button) << k;
    EXPECT_EQ(all[k].data->towerType, expected[k].kind) << k;
    EXPECT_FALSE(all[k].isPurchased) << k;
    EXPECT_EQ(PriceOf(button), std::to_string(expected[k].cost)) << k;
  }
  // Every button calls the selection with its own index.
  menu.ShopButton("MortarBtns", 0).Press();
  // Two archers and three wizards come before the mortar's only upgrade, hence index 5.
  EXPECT_EQ(menu.shop().selectedButtonIndex, 5);
}

TEST_F(ShopTest, SelectionSetsFrameDescriptionAndBuyState) {
  // Stored before Open so that the archers load with their second upgrade already bought.
  menu.prefs().SetString(
      "archerUpgrades",
      R"({"up1":false,"up2":true,"up3":false,"up4":false,"up5":false,"towerType":0})");
  // The second archer upgrade costs 2, which three stars would cover, so in its case only the
  // earlier purchase can disable Buy.
  Open(3);
  struct Case {
    const char* row;
    int j;
    bool buy;
    const char* why;
  };
  const Case cases[] = {
      {"WizardBtns", 1, true, "the wallet holds exactly the price"},
      {"WizardBtns", 2, false, "two stars short"},
      {"SorcererBtns", 0, false, "one star short"},
      {"ArcherBtns", 1, false, "already bought, however rich"},
      {"ArcherBtns", 0, true, "cheap and not bought"},
  };
  for (const Case& c : cases) {
    Button& button = menu.ShopButton(c.row, c.j);
    button.Press();
    EXPECT_EQ(Buy().interactable, c.buy) << c.why;
    // Looked up by its bare name because each selection moves the one frame under another button,
    // which changes its path.
    GameObject& frame = menu.Object("Frame");
    EXPECT_TRUE(frame.activeSelf()) << c.why;
    EXPECT_EQ(frame.transform().parent(), &button.transform()) << c.why;
    // The scene places the frame at (30, 30), so zero shows that selecting resets the offset as
    // well as the parent.
    EXPECT_EQ(frame.GetComponent<RectTransform>()->anchoredPosition, glm::vec2(0)) << c.why;
    EXPECT_EQ(menu.Get<Text>("UpgradesPanel/Description").text,
              std::string("Description \n ") + c.row + " " + std::to_string(c.j + 1));
  }
}

TEST_F(ShopTest, BuyingPaysStoresTheKindsRecordAndShowsOnTheNextVisit) {
  Open(5);
  menu.ShopButton("WizardBtns", 1).Press();
  ASSERT_TRUE(Buy().interactable);
  // The scene built in code gives Buy no click action, so the test connects it. The purchase then
  // takes 3 from 5 and leaves 2.
  Buy().onClick.AddListener([this] { menu.shop().PurchaseUpgrade(); });
  Buy().Press();
  EXPECT_EQ(menu.wallet().stars, 2);
  EXPECT_EQ(menu.Get<Text>("UpgradesPanel/Wallet").text, "2");
  // Checked before another frame runs: the record is stored by the purchase itself, with j = 1
  // setting up2.
  EXPECT_EQ(menu.prefs().GetString("wizardUpgrades"),
            R"({"up1":false,"up2":true,"up3":false,"up4":false,"up5":false,"towerType":1})");
  EXPECT_FALSE(menu.prefs().HasKey("archerUpgrades"));
  EXPECT_FALSE(Buy().interactable);
  Buy().Press();  // stays disabled: a second press takes nothing
  EXPECT_EQ(menu.wallet().stars, 2);
  Button& bought = menu.ShopButton("WizardBtns", 1);
  EXPECT_EQ(bought.GetComponent<Image>()->color, menu.shop().purchasedColor);
  menu.Frames(1);
  EXPECT_FALSE(HasPriceTag(bought)) << "owned at once, as on the next visit";
  EXPECT_TRUE(HasPriceTag(menu.ShopButton("WizardBtns", 0))) << "the others keep theirs";
  // This one costs 1 of the 2 stars left, so Buy must come back: its state belongs to the
  // selection.
  menu.ShopButton("ArcherBtns", 0).Press();
  EXPECT_TRUE(Buy().interactable);
  menu.Frames(1);
  EXPECT_EQ(menu.prefs().GetInt("stars"), 2);

  menu.Load();  // next visit
  menu.Frames(1);
  // Load replaced the scene, so the button is fetched again; the earlier reference belongs to the
  // old one.
  Button& again = menu.ShopButton("WizardBtns", 1);
  EXPECT_TRUE(menu.shop().allUpgrades()[3].isPurchased);
  EXPECT_FALSE(HasPriceTag(again));
  EXPECT_EQ(again.GetComponent<Image>()->color, menu.shop().purchasedColor);
  EXPECT_TRUE(HasPriceTag(menu.ShopButton("WizardBtns", 0)));
}

TEST_F(ShopTest, EachKindKeepsItsOwnRecord) {
  Open(100);
  const struct {
    const char* row;
    int j;
    const char* key;
    const char* record;
  } cases[] = {
      {"ArcherBtns", 0, "archerUpgrades",
       R"({"up1":true,"up2":false,"up3":false,"up4":false,"up5":false,"towerType":0})"},
      {"WizardBtns", 2, "wizardUpgrades",
       R"({"up1":false,"up2":false,"up3":true,"up4":false,"up5":false,"towerType":1})"},
      {"MortarBtns", 0, "mortarUpgrades",
       R"({"up1":true,"up2":false,"up3":false,"up4":false,"up5":false,"towerType":2})"},
      {"SorcererBtns", 0, "sorcererUpgrades",
       R"({"up1":true,"up2":false,"up3":false,"up4":false,"up5":false,"towerType":3})"},
  };
  for (const auto& c : cases) {
    menu.ShopButton(c.row, c.j).Press();
    // Called directly, without the Buy button; it buys whatever the press above selected.
    menu.shop().PurchaseUpgrade();
    EXPECT_EQ(menu.prefs().GetString(c.key), c.record) << c.key;
  }
  // The four prices add up to 12, leaving 88.
  EXPECT_EQ(menu.wallet().stars, 100 - 1 - 5 - 2 - 4);
}

TEST(UpgradesData, FlagsByNumberAndDamagedRecords) {
  TestMenu menu;
  struct Case {
    const char* stored;  // under "mortarUpgrades"
    const char* flags;   // up1..up5 after loading
  };
  const Case cases[] = {
      {R"({"up1":true,"up2":false,"up3":true,"up4":false,"up5":true,"towerType":2})", "10101"},
      {R"({"up4":true})", "00010"},
      {"}{", "00000"},                             // not JSON
      {R"({"up1":"yes","up2":true})", "00000"},    // a wrong type: none of it applies
      {R"({"up1":true,"towerType":0})", "10000"},  // names another kind: stays a mortar
  };
  for (const Case& c : cases) {
    menu.prefs().SetString("mortarUpgrades", c.stored);
    menu.shopShown = true;
    // Each case loads a new scene over the same store, so the component is fetched anew. No frame
    // is needed, as the flags are already in place after Load.
    menu.Load();
    UpgradesData& data = menu.Get<UpgradesData>("UpgradesPanel/MortarBtns");
    std::string flags;
    for (int i = 1; i <= 5; ++i) flags += data.IsUp(i) ? '1' : '0';
    EXPECT_EQ(flags, c.flags) << c.stored;
    EXPECT_EQ(data.towerType, UpgradesData::Type::Mortar) << c.stored;
    // Upgrade numbers run from 1 to 5; those on either side read as not bought.
    EXPECT_FALSE(data.IsUp(0));
    EXPECT_FALSE(data.IsUp(6));
    data.Up2Buy();  // saving writes under the mortar's key whatever the record said
    EXPECT_NE(menu.prefs().GetString("mortarUpgrades").find(R"("up2":true)"), std::string::npos)
        << c.stored;
    // Matters most for the last case, whose record carries the archers' number 0: had loading
    // adopted it, the save above would have gone to their key.
    EXPECT_FALSE(menu.prefs().HasKey("archerUpgrades")) << c.stored;
  }
}

TEST(UpgradesData, AKindWithoutRecordKeepsTheScenesFlags) {
  TestMenu menu;
  menu.shopShown = true;
  menu.Load();
  // Flags set as a scene file would, before the shop builds itself.
  UpgradesData& data = menu.Get<UpgradesData>("UpgradesPanel/WizardBtns");
  // Set after Load but before the first frame, because the shop reads the flags when it builds its
  // list.
  data.up3 = true;
  data.Load();  // no record: nothing changes
  EXPECT_TRUE(data.IsUp(3));
  menu.Frames(1);
  // Two archers and two wizards come before the third wizard upgrade, so up3 appears at index 4.
  EXPECT_TRUE(menu.shop().allUpgrades()[4].isPurchased);
  EXPECT_EQ(menu.ShopButton("WizardBtns", 2).transform().Find("PriceTag"), nullptr);
  EXPECT_NE(menu.ShopButton("WizardBtns", 1).transform().Find("PriceTag"), nullptr);
}

}  // namespace
}  // namespace gk::testing
