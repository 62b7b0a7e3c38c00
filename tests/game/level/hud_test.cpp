// The HUD: panels following the level's phases, the texts as the level writes them, the
// buttons bound by name, the build costs, the tower edit panel's upgrade button and the
// pop-up messages.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/hud_button.h"
#include "game/level/test_level.h"
#include "game/level/tower_button.h"
#include "game/towers/tower.h"

namespace gk::testing {
namespace {

// A tower as the edit panel sees it: three prices and, maybe, a next level; it never shoots.
class PricedTower : public Tower {
  GK_COMPONENT(PricedTower)
  PricedTower() {
    // Fixed prices that the panel tests expect to read back as 70 and 25; a test that needs others
    // overwrites the fields.
    buildCost = 50;
    upgradeCost = 70;
    removeCost = 25;
  }
  void Attack() override {}
};

class HudTest : public ::testing::Test {
 protected:
  TestLevel level;

  // One wave of a single enemy gives Play something to start. It has to be set before a test calls
  // Load.
  void SetUp() override {
    level.waves = {TestLevel::MakeWave({TestLevel::Group(level.EnemyTemplate("E"), 1, 1)}, 0)};
  }
  // Turns a named template into a prefab with the given build cost, the one price the tower
  // buttons compare with the coins.
  Prefab TowerTemplate(const std::string& name, int buildCost) {
    GameObject& root = level.templates().Root(name);
    Attach<PricedTower>(root)->buildCost = buildCost;
    return TemplateLibrary::PrefabOf(root);
  }
  // A placed tower selected in the level's building tool.
  PricedTower& SelectTower(int upgradeCost, bool hasNext) {
    // Needs a loaded level with a builder in it, so WithBuilder and Load come first. The tower is
    // put in the scene directly and costs nothing.
    GameObject* object = level.scene().CreateObject("Tower");
    auto* tower = object->AddComponent<PricedTower>();
    tower->upgradeCost = upgradeCost;
    // Without this the tower counts as being at its last level, which is what switches the panel
    // to its maximum display.
    if (hasNext) tower->nextLvlTower = TowerTemplate("Next", 0);
    TowerBuilder::current->curSelectedTower = tower;
    return *tower;
  }
  void WithBuilder() {
    // Only stores the hook; the builder itself is created when Load runs it, again for each load.
    level.extra = [](Scene& s) { Attach<TowerBuilder>(*s.CreateObject("Builder")); };
  }
};

TEST_F(HudTest, PanelsFollowThePhases) {
  level.Load();
  level.Frames(1);
  // Joins the names of all visible panels, so comparing with a single name also proves that the
  // other four are hidden.
  auto shown = [&] {
    std::string out;
    for (const char* p :
         {"StartPanel", "GamePanel", "PausePanel", "VictoryPanel", "GameOverPanel"}) {
      if (level.Shown(p)) out += std::string(out.empty() ? "" : " ") + p;
    }
    return out;
  };
  EXPECT_EQ(shown(), "StartPanel");
  level.hud().PlayBtnClick();
  EXPECT_EQ(shown(), "GamePanel");
  EXPECT_EQ(level.time().timeScale(), 1);
  level.hud().PauseBtnClick();
  EXPECT_EQ(shown(), "PausePanel");
  EXPECT_EQ(level.time().timeScale(), 0);
  level.hud().ResumeBtnClick();
  EXPECT_EQ(shown(), "GamePanel");
  EXPECT_EQ(level.time().timeScale(), 1);
  level.hud().ShowGameOverPanel();
  EXPECT_EQ(shown(), "GameOverPanel");
}

TEST_F(HudTest, TextsAreWrittenExactly) {
  level.Load();
  level.Frames(1);
  struct Case {
    int current, total;
    const char* text;
  };
  // The wave index counts from 0 and the text from 1: index 2 of 3 reads "Wave:3/3". The last case
  // covers two digits.
  for (const Case& c :
       {Case{0, 5, "Wave:1/5"}, Case{2, 3, "Wave:3/3"}, Case{9, 12, "Wave:10/12"}}) {
    level.hud().SetWaveText(c.current, c.total);
    EXPECT_EQ(level.TextOf("WaveText"), c.text);
  }
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 40");
  // The rate is sampled only twice a second, so a single frame shows the 7 before a new sample
  // replaces it.
  level.gm().FPS = 7;
  level.Frames(1);
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 7");
  level.gm().SetCoins(1234);
  // SetCoins leaves the text alone, so the redraw has to be asked for.
  level.hud().UpdateCoins();
  EXPECT_EQ(level.TextOf("CoinsText"), "1234");
}

TEST_F(HudTest, ButtonsCallTheirHandlersByName) {
  level.extra = [](Scene& s) {
    // Each object is named after its action, which lets the press helper below find it; "Bogus" is
    // there to be rejected.
    for (const char* action : {"Play", "Pause", "Resume", "Bogus"}) {
      GameObject* o = s.CreateObject(std::string(action) + "Button");
      Attach<Button>(*o);
      Attach<HudButton>(*o)->action = action;
    }
  };
  ::testing::internal::CaptureStderr();
  level.Load();
  // The complaint is made while the level loads, so the capture has to span Load and end right
  // after it.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("HUD button \"BogusButton\": unknown action \"Bogus\""), std::string::npos)
      << said;
  level.Frames(1);
  auto press = [&](const char* action) {
    level.scene().Find(std::string(action) + "Button")->GetComponent<Button>()->Press();
  };
  press("Play");
  EXPECT_FALSE(level.Shown("StartPanel"));
  EXPECT_EQ(level.CountOf("wave"), 1);
  press("Pause");
  EXPECT_EQ(level.time().timeScale(), 0);
  // The unknown action does nothing at all: no handler runs (Resume or Play would change these).
  const std::size_t happenings = level.log.size();
  press("Bogus");
  EXPECT_EQ(level.time().timeScale(), 0);
  EXPECT_TRUE(level.Shown("PausePanel"));
  EXPECT_FALSE(level.Shown("GamePanel"));
  EXPECT_EQ(level.log.size(), happenings);
  press("Resume");
  EXPECT_EQ(level.time().timeScale(), 1);
  // The check works on the name alone: no Retry button was created in this scene.
  EXPECT_TRUE(HudButton::IsKnownAction("Retry"));
  EXPECT_FALSE(HudButton::IsKnownAction("Bogus"));
}

TEST_F(HudTest, BuildCostsShowTheTowerTemplatesPrices) {
  Prefab archer = TowerTemplate("Archer", 40);
  Prefab wizard = TowerTemplate("Wizard", 60);
  Prefab mortar = TowerTemplate("Mortar", 80);
  Prefab sorcerer = TowerTemplate("Sorcerer", 100);
  level.Load();
  UIController& hud = level.hud();
  // Set between Load and the first frame: the HUD exists only after Load, and the cost texts are
  // filled in when the first frame runs.
  hud.archerTwr = archer;
  hud.wizardTwr = wizard;
  hud.mortarTwr = mortar;
  hud.sorcererTwr = sorcerer;
  level.Frames(1);
  EXPECT_EQ(level.TextOf("ArcherCost"), "40");
  EXPECT_EQ(level.TextOf("WizardCost"), "60");
  EXPECT_EQ(level.TextOf("MortarCost"), "80");
  EXPECT_EQ(level.TextOf("SorcererCost"), "100");
}

TEST_F(HudTest, TheUpgradeButtonFollowsTheCoinsAndTheNextLevel) {
  struct Case {
    bool hasNext;
    int coins;
    bool buttonShown, interactable, maxShown;
  };
  // The price is 70, so 69 and 70 test both sides of the limit and show that exactly enough is
  // enough. Without a next level the button is hidden and the maximum label shown, even with 500
  // coins.
  const Case cases[] = {
      {true, 69, true, false, false},
      {true, 70, true, true, false},
      {false, 500, false, true, true},
  };
  WithBuilder();
  for (const Case& c : cases) {
    // Loading anew for each case gives fresh widgets, so a button hidden or disabled in one case
    // cannot affect the next.
    level.Load();
    level.Frames(1);
    SelectTower(70, c.hasNext);
    level.gm().SetCoins(c.coins);
    level.hud().ShowEditPanel({4, 0, 6});
    EXPECT_TRUE(level.Shown("EditPanel"));
    EXPECT_EQ(level.TextOf("UpgradeCost"), "70");
    EXPECT_EQ(level.TextOf("RemoveCost"), "25");
    EXPECT_EQ(level.Shown("UpgradeButton"), c.buttonShown) << c.coins;
    EXPECT_EQ(level.hud().upgradeTwrBtn->interactable, c.interactable) << c.coins;
    EXPECT_EQ(level.Shown("MaxLevel"), c.maxShown) << c.coins;
  }
}

TEST_F(HudTest, AKillThatBringsEnoughCoinsEnablesAnOpenPanelsUpgrade) {
  WithBuilder();
  level.Load();
  level.Frames(1);
  SelectTower(70, true);
  level.gm().SetCoins(65);
  level.hud().ShowEditPanel({4, 0, 6});
  EXPECT_FALSE(level.hud().upgradeTwrBtn->interactable);
  // 65 + 5 reaches the price exactly. No frame runs and the panel is not reopened, so the coin
  // change itself must re-test the button.
  level.gm().ChangeCoins(5);
  EXPECT_TRUE(level.hud().upgradeTwrBtn->interactable);
}

TEST_F(HudTest, AGoneTowerLeavesThePanelsWidgetsAsTheyWere) {
  WithBuilder();
  level.Load();
  level.Frames(1);
  // Kept as a reference because the test writes to the tower again right before destroying it.
  PricedTower& tower = SelectTower(70, true);
  level.gm().SetCoins(100);
  level.hud().ShowEditPanel({4, 0, 6});
  ASSERT_TRUE(level.hud().upgradeTwrBtn->interactable);
  // While the tower stands a coin change re-tests the panel: what this test watches can change.
  level.gm().ChangeCoins(-40);
  EXPECT_FALSE(level.hud().upgradeTwrBtn->interactable) << "60 coins, upgrade at 70";
  level.gm().ChangeCoins(40);
  EXPECT_TRUE(level.hud().upgradeTwrBtn->interactable);
  // Removed in this frame: until the frame's end its fields stay readable and the builder's
  // reference to it stays set, yet the panel must not read a tower that is gone.
  tower.upgradeCost = 500;
  // Both prices now differ from what the panel shows, so a read of the dying tower would be
  // visible in the texts.
  tower.removeCost = 1;
  level.scene().Destroy(tower.gameObject());
  // Leaves 10 coins, too few for either 70 or 500: any re-test would disable the button, so
  // finding it enabled proves that none happened.
  level.gm().ChangeCoins(-90);
  EXPECT_TRUE(level.hud().upgradeTwrBtn->interactable) << "untouched: no live tower selected";
  EXPECT_EQ(level.TextOf("UpgradeCost"), "70");
  EXPECT_EQ(level.TextOf("RemoveCost"), "25");
  level.Frames(1);
  EXPECT_FALSE(level.Shown("EditPanel")) << "and the panel closes once its tower has gone";
}

TEST_F(HudTest, ATowerButtonStartsADragWhenTheCoinsCoverItAndItsReleaseDropsIt) {
  const Prefab archer = TowerTemplate("Archer", 60);
  level.extra = [](Scene& s) {
    Attach<TowerBuilder>(*s.CreateObject("Builder"));
    Attach<TowerButton>(*s.CreateObject("ArcherButton"))->kind = "archer";
  };
  level.Load();
  level.hud().archerTwr = archer;
  level.Frames(1);
  auto* button = level.scene().Find("ArcherButton")->GetComponent<TowerButton>();
  TowerBuilder& builder = *TowerBuilder::current;
  // Coins and the button's own switch are varied apart: with 59 coins the button itself registers
  // the drag but the builder gets no tower, while a switched-off button does neither, whatever the
  // coins.
  struct Case {
    int coins;
    bool interactable, drags;
  };
  for (const Case& c : {Case{59, true, false}, Case{60, true, true}, Case{500, false, false}}) {
    level.gm().SetCoins(c.coins);
    // Written after the coins are set and with no frame before the press, so the press sees
    // exactly this value.
    button->interactable = c.interactable;
    button->Press();
    EXPECT_EQ(builder.isPressed, c.drags) << c.coins;
    EXPECT_EQ(button->dragging(), c.interactable) << c.coins;
    button->Release();
    EXPECT_FALSE(builder.isPressed);
    EXPECT_FALSE(button->dragging());
  }
  EXPECT_EQ(level.gm().GetCoins(), 500) << "a drop that may not stand costs nothing";
  // A kind's name leads to the HUD's prefab for that kind; wizard was left unset, so its lookup
  // comes back empty.
  EXPECT_EQ(TowerButton::TemplateOf("archer").root, archer.root);
  EXPECT_TRUE(TowerButton::TemplateOf("wizard").empty());
  EXPECT_EQ(button->CheckLoaded(), "");
  // Only the kind differs between the two checks, so the message can come from nothing but the
  // unknown name.
  button->kind = "cannon";
  EXPECT_NE(button->CheckLoaded(), "");
}

TEST_F(HudTest, TheEditPanelFloatsOverTheTowerAndPopupsAppearAtTheirPoint) {
  GameObject& popup = level.templates().Root("Miss");
  // Turned on purpose: the copy's local rotation is tested to be the identity below, which a copy
  // keeping the template's 45 degrees would fail.
  popup.transform().SetLocalEulerAngles({0, 45, 0});
  level.extra = [](Scene& s) {
    Attach<Canvas>(*s.CreateObject("PopupCanvas"))->renderMode = Canvas::RenderMode::kWorldAnchored;
  };
  level.Load();
  level.hud().cameraCanvas = level.scene().Find("PopupCanvas")->GetComponent<Canvas>();
  level.hud().missingMessage = TemplateLibrary::PrefabOf(popup);
  level.Frames(1);
  level.hud().ShowEditPanel({4, 0, 6});
  level.Frames(1);
  EXPECT_EQ(level.scene().Find("EditPanel")->transform().position(), glm::vec3(4, 0, 6));
  level.hud().MissingMessage({7, 1, 2});
  Transform& canvas = level.scene().Find("PopupCanvas")->transform();
  // Stops here if no copy was made, since the next line takes the first child.
  ASSERT_EQ(canvas.childCount(), 1u);
  const Transform& copy = *canvas.GetChild(0);
  EXPECT_EQ(copy.position(), glm::vec3(7, 1, 2));
  EXPECT_EQ(copy.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST(HudLayout, TheEditPanelStaysOnTheScreenAndHangsBelowATowerNearTheTop) {
  // A 300 x 210 panel, its pivot at the middle of its foot, 40 units above the point; a
  // 1280 x 720 screen at one pixel a unit unless said.
  const glm::vec2 size{300, 210};
  const glm::vec2 pivot{0.5f, 0};
  const glm::vec2 above{0, 40};
  struct Case {
    const char* what;
    glm::vec2 point;
    float scale;
    glm::vec2 offset;
  };
  // The panel covers 40 to 250 above the point and its top may reach 580: from 330 it just fits,
  // from 500 it would end at 750. It then hangs 16 below the point, foot at 500 - 226 = 274. From
  // 715 even that is too high, so the top is held at 580 and the foot at 370. Sideways, 8 units
  // stay free: 20 + 138 - 150 = 8.
  const Case cases[] = {
      {"room above", {640, 300}, 1, {0, 40}},
      {"room above at the top band's edge", {640, 330}, 1, {0, 40}},
      {"too near the top: below", {640, 500}, 1, {0, -226}},
      {"in the top band: below the band", {640, 715}, 1, {0, -345}},
      {"left edge: slid right", {20, 300}, 1, {138, 40}},
      {"right edge: slid left", {1275, 300}, 1, {-153, 40}},
      {"a top corner: below and slid in", {1275, 700}, 1, {-153, -330}},
      {"a doubled screen keeps units", {1280, 1000}, 2, {0, -226}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Point and screen are in pixels, the offset in units. At scale 2 the point (1280, 1000) is
    // (640, 500) in units and gives the same -226 as the unscaled case.
    const glm::vec2 screen = glm::vec2(1280, 720) * c.scale;
    const glm::vec2 got =
        UIController::EditPanelOffset(c.point, screen, c.scale, size, pivot, above);
    EXPECT_NEAR(got.x, c.offset.x, 0.01f);
    EXPECT_NEAR(got.y, c.offset.y, 0.01f);
    // Wherever it goes, the whole panel is on the screen.
    const glm::vec2 min = c.point / c.scale + got - pivot * size;
    EXPECT_GE(min.x, 0);
    EXPECT_GE(min.y, 0);
    EXPECT_LE(min.x + size.x, screen.x / c.scale);
    EXPECT_LE(min.y + size.y, screen.y / c.scale);
  }
  // A screen lower than the panel: its foot stays on the screen, at the margin.
  const glm::vec2 low =
      UIController::EditPanelOffset({640, 150}, {1280, 200}, 1, size, pivot, above);
  // A panel of 210 cannot fit into a height of 200, so the foot wins over the top: 150 plus the
  // offset comes to the margin of 8.
  EXPECT_NEAR(150 + low.y, 8, 0.01f);
}

}  // namespace
}  // namespace gk::testing
