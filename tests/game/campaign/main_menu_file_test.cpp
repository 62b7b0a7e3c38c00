// The MainMenu scene file: it loads with every component registered, offers a level button for
// every level of the scene list, wires its buttons by name, and Play leads into Level1.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/display.h"
#include "game/cameras/lm_camera_controller.h"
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
  EXPECT_FALSE(scene().Find("MainPanel/StoreNotice")->activeSelf()) << "the store saves";
}

TEST_F(MainMenuFile, ASecondGameOnTheFolderSaysOnTheMenuThatItsProgressIsNotSaved) {
  // Before, the second game said so on stderr alone: a player saw nothing amiss.
  PreferenceStore second(folder_.path());
  ASSERT_TRUE(second.sharedFolder());
  engine_.context().Set<PreferenceStore>(&second);
  Load();
  GameObject* notice = scene().Find("MainPanel/StoreNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_NE(Get<Text>("MainPanel/StoreNotice/storeNoticeText").text.find("Another game"),
            std::string::npos);
  engine_.context().Set<PreferenceStore>(prefs_);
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

// The selection frame rings the chosen button, bought or not, and nothing drawn after the
// button's numeral and price covers them (a wash over the whole button once dimmed both).
TEST_F(MainMenuFile, TheSelectionFrameRingsTheButtonAndLeavesItsNumeralAndPriceClear) {
  prefs_->SetString(
      "mortarUpgrades",
      R"({"up1":true,"up2":false,"up3":false,"up4":false,"up5":false,"towerType":2})");
  Load();
  PressAt("MainPanel/bottomBar/shopButton");
  driver_.RunFrames(1);  // the shop builds itself before its first frame
  for (const char* path : {"UpgradesPanel/shopWindow/rowArcher/ArcherBtns/B1",
                           "UpgradesPanel/shopWindow/rowMortar/MortarBtns/B0"}) {
    SCOPED_TRACE(path);
    PressAt(path);
    GameObject* button = scene().Find(path);
    ASSERT_NE(button, nullptr);
    const GameObject* frame =
        scene().FindObjectOfType<UpgradePurchasing>()->selectedFrame->gameObject();
    ASSERT_TRUE(frame->activeInHierarchy());
    UiSystem& ui = scene().Service<UiSystem>();
    ui.Layout({1280, 720});
    const Rect face = button->GetComponent<RectTransform>()->screenRect();
    const Rect ring = frame->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(ring.Contains(face.min) && ring.Contains(face.max())) << "around the button";

    const auto onButton = [&](const GameObject* o) {
      for (; o; o = o->parent()) {
        if (o == button) return true;
      }
      return false;
    };
    const std::vector<UiDrawItem>& items = ui.drawList();
    int texts = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind != UiDrawItem::Kind::kText || !onButton(items[i].object)) continue;
      ++texts;
      const glm::vec2 middle = items[i].rect.center();
      for (std::size_t j = i + 1; j < items.size(); ++j) {
        const bool covers = items[j].kind == UiDrawItem::Kind::kImage && items[j].color.a > 0.01f &&
                            items[j].rect.Contains(middle);
        EXPECT_FALSE(covers) << items[j].object->name() << " is drawn over '" << items[i].text
                             << "'";
      }
    }
    EXPECT_GE(texts, 1) << "the numeral, and the price while not bought";
  }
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

// From 5:4 to wide screens the menu's panels lie on the screen and no two controls of the
// bottom bar overlap (at 800 x 600 the Settings button once hid under Play).
TEST_F(MainMenuFile, PanelsFitScreensFromFiveByFourToWide) {
  Load();
  scene().Find("UpgradesPanel")->SetActive(true);
  scene().Find("SettingsPanel")->SetActive(true);
  UiSystem& ui = scene().Service<UiSystem>();
  const Transform& bar = scene().Find("MainPanel/bottomBar")->transform();
  const glm::vec2 screens[] = {{800, 600}, {1280, 1024}, {1280, 720}, {1920, 1080}, {2560, 1080}};
  for (const glm::vec2 screen : screens) {
    SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
    ui.Layout(screen);
    auto onScreen = [&](const GameObject& o) {
      const Rect r = o.GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y)
          << o.name() << " at " << r.min.x << ", " << r.min.y << " size " << r.size.x << " x "
          << r.size.y;
      return r;
    };
    std::vector<std::pair<std::string, Rect>> controls;
    for (std::size_t i = 0; i < bar.childCount(); ++i) {
      const GameObject& o = bar.GetChild(i)->gameObject();
      if (!o.GetComponent<Button>() && !o.GetComponent<Dropdown>()) continue;
      const Rect r = onScreen(o);
      for (const auto& [name, other] : controls) {
        const bool apart = r.min.x >= other.max().x || other.min.x >= r.max().x;
        EXPECT_TRUE(apart) << o.name() << " overlaps " << name;
      }
      controls.emplace_back(o.name(), r);
    }
    EXPECT_GE(controls.size(), 5u);
    for (const char* path : {"MainPanel/titleBox", "MainPanel/starBadge",
                             "UpgradesPanel/shopWindow", "SettingsPanel/settingsWindow"}) {
      onScreen(*scene().Find(path));
    }
  }
}

// The map opens where the player is in the campaign: the selected level and the next one show
// whole (button and captions) in the part of the view that the menu's panels leave clear, on a
// 4:3, a wide and a 5:4 screen.
TEST_F(MainMenuFile, TheMapOpensOnThePlayersPlaceInTheCampaign) {
  struct Case {
    int passed;  // the first levels won, with three stars each
    glm::ivec2 screen;
    const char* selected;
    const char* next;
  } cases[] = {{0, {800, 600}, "Level1", "Level2"}, {0, {1920, 1080}, "Level1", "Level2"},
               {4, {800, 600}, "Level5", "Level6"}, {4, {1920, 1080}, "Level5", "Level6"},
               {6, {800, 600}, "Level7", "Level8"}, {7, {1280, 1024}, "Level8", nullptr},
               {8, {800, 600}, "Level1", "Level2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.passed << " won, " << c.screen.x << " x " << c.screen.y);
    for (int k = 1; k <= 8; ++k) {
      prefs_->SetString("Level" + std::to_string(k), k <= c.passed
                                                         ? R"({"starAmount":3,"isPassed":true})"
                                                         : R"({"starAmount":0,"isPassed":false})");
    }
    Display& display = Display::Of(engine_.context());
    display.width = c.screen.x;
    display.height = c.screen.y;
    Load();
    EXPECT_EQ(scene().FindObjectOfType<LevelsController>()->selectedLvlId, c.selected);
    const Camera& camera = *Camera::main(scene());
    const auto& map = *camera.GetComponent<LMCameraController>();
    EXPECT_LE(std::abs(map.mouseX()), map.maxX);
    EXPECT_LE(std::abs(map.mouseY()), map.maxY);
    ShowAt(c.screen);
    for (const char* level : {c.selected, c.next}) {
      if (level) {
        EXPECT_TRUE(ShowsWhole(level, c.screen)) << level;
      }
    }
  }
}

// A window of another shape shows the player's place again, until the player has chosen a
// view: after a turn of the wheel the offsets stay where they are.
TEST_F(MainMenuFile, AResizedWindowShowsThePlayersPlaceAgainUntilThePlayerSteers) {
  for (int k = 1; k <= 8; ++k) {
    prefs_->SetString("Level" + std::to_string(k), k <= 4 ? R"({"starAmount":3,"isPassed":true})"
                                                          : R"({"starAmount":0,"isPassed":false})");
  }
  Display& display = Display::Of(engine_.context());
  display.width = 1920;
  display.height = 1080;
  Load();
  const Camera& camera = *Camera::main(scene());
  const auto& map = *camera.GetComponent<LMCameraController>();
  ShowAt({800, 600}, 120);  // the camera eases to its new place
  EXPECT_TRUE(ShowsWhole("Level5", {800, 600}));
  EXPECT_TRUE(ShowsWhole("Level6", {800, 600}));

  engine_.context().Own<Input>().MouseWheel(1);  // the headless game has no input of its own
  driver_.RunFrames(1);
  const glm::vec2 offsets(map.mouseX(), map.mouseY());
  display.width = 1920;
  display.height = 1080;
  driver_.RunFrames(2);
  EXPECT_EQ(glm::vec2(map.mouseX(), map.mouseY()), offsets) << "the player's own view stays";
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
