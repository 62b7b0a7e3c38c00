// The MainMenu scene file: it loads with every component registered, offers a level button for
// every level of the scene list, wires its buttons by name, and Play leads into Level1.
#include <gtest/gtest.h>

#include "game/towers/tower_upgrades.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

using MainMenuFile = MenuFromFiles;

TEST_F(MainMenuFile, OffersEverySceneListLevelAndStartsOnTheFirst) {
  Load();
  LevelsController& selection = *scene().FindObjectOfType<LevelsController>();
  std::vector<std::string> offered;
  for (const auto& level : selection.levels()) offered.push_back(level.levelId);
  for (std::size_t i = 1; i < list_.scenes.size(); ++i) {
    EXPECT_NE(std::find(offered.begin(), offered.end(), list_.scenes[i]), offered.end())
        << list_.scenes[i] << " is in the scene list but has no button on the map";
  }
  EXPECT_EQ(selection.levels().front().levelId, "Level1");
  EXPECT_EQ(selection.levels().front().starCost, 0);
  EXPECT_EQ(selection.selectedLvlId, "Level1");
  EXPECT_FALSE(selection.levels().front().isLocked);
  EXPECT_EQ(Get<Text>("MainPanel/starBadge/totalStars").text, "0");
  EXPECT_EQ(prefs_->GetInt("stars", -1), 0);
  EXPECT_EQ(Get<Dropdown>("MainPanel/bottomBar/quality").value(), 1);
}

TEST_F(MainMenuFile, ShopOpensBuildsAndCloses) {
  prefs_->SetInt("stars", 4);
  Load();
  Get<Button>("MainPanel/bottomBar/shopButton").Press();
  driver_.RunFrames(1);
  UpgradePurchasing& shop = *scene().FindObjectOfType<UpgradePurchasing>();
  EXPECT_EQ(shop.allUpgrades().size(), 20u);
  for (const auto& entry : shop.allUpgrades()) EXPECT_TRUE(entry.button) << entry.description;
  Get<Button>("UpgradesPanel/shopWindow/rowWizard/WizardBtns/B1").Press();
  Button& buy = Get<Button>("UpgradesPanel/shopWindow/Buy");
  ASSERT_TRUE(buy.interactable);
  buy.Press();
  EXPECT_EQ(scene().FindObjectOfType<LevelManager>()->stars, 3);
  EXPECT_EQ(prefs_->GetString("wizardUpgrades"),
            R"({"up1":false,"up2":true,"up3":false,"up4":false,"up5":false,"towerType":1})");
  Get<Button>("UpgradesPanel/shopWindow/closeShop").Press();
  EXPECT_TRUE(scene().Find("MainPanel")->activeSelf());
  EXPECT_FALSE(scene().Find("UpgradesPanel")->activeSelf());
}

// What a description promises is what the upgrade does, and the campaign pays for the shop:
// three stars on every level buy all of it, two stars on every level two thirds of its price.
TEST_F(MainMenuFile, ShopDescriptionsStateTheEffectsAndTheCampaignPaysForTheShop) {
  Load();
  Get<Button>("MainPanel/bottomBar/shopButton").Press();
  driver_.RunFrames(1);
  const UpgradePurchasing& shop = *scene().FindObjectOfType<UpgradePurchasing>();
  int total = 0;
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    const auto kind = static_cast<UpgradesData::Type>(k);
    const auto& entries = shop.upgradesOf(kind);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(TowerUpgrades::kPerKind));
    for (int i = 1; i <= TowerUpgrades::kPerKind; ++i) {
      const std::string figure = TowerUpgrades::EffectOf(kind, i).figure;
      EXPECT_NE(entries[i - 1].description.find(figure), std::string::npos)
          << entries[i - 1].description << " should say " << figure;
      EXPECT_GT(entries[i - 1].cost, 0);
      total += entries[i - 1].cost;
    }
  }
  const int levels =
      static_cast<int>(scene().FindObjectOfType<LevelsController>()->levels().size());
  EXPECT_EQ(total, 3 * levels) << "three stars on every level buy all of it";
  EXPECT_EQ(3 * 2 * levels, 2 * total) << "two on every level, two thirds";
}

TEST_F(MainMenuFile, ClicksOnTheScreenReachTheMapAndTheButtons) {
  prefs_->SetString("Level1", R"({"starAmount":3,"isPassed":true})");
  Load();
  LevelsController& selection = *scene().FindObjectOfType<LevelsController>();
  Transform& panel = scene().Find("MainPanel/ChoosingPanel")->transform();
  selection.selectedLvlId = "";
  panel.SetPosition({0, 0, 0});
  PressAt("MainPanel/Level_Level1");
  EXPECT_EQ(selection.selectedLvlId, "Level1");
  const glm::vec3 button = scene().Find("MainPanel/Level_Level1")->transform().position();
  EXPECT_LT(glm::length(panel.position() - button), 1e-4f) << "the panel marks the pressed button";
  PressAt("MainPanel/bottomBar/shopButton");
  EXPECT_TRUE(scene().Find("UpgradesPanel")->activeSelf());
  PressAt("UpgradesPanel/shopWindow/closeShop");
  EXPECT_TRUE(scene().Find("MainPanel")->activeSelf());
  PressAt("MainPanel/bottomBar/playButton");
  EXPECT_TRUE(scene().Find("LoadingScreen")->activeSelf());
}

TEST_F(MainMenuFile, PlayLoadsLevel1BehindTheLoadingScreen) {
  Load();
  Get<Button>("MainPanel/bottomBar/playButton").Press();
  EXPECT_TRUE(scene().Find("LoadingScreen")->activeSelf());
  const bool switched =
      driver_.RunUntil([&] { return engine_.scenes().activeName() == "Level1"; }, 600);
  EXPECT_TRUE(switched) << engine_.scenes().lastError();
}

}  // namespace
}  // namespace gk::testing
