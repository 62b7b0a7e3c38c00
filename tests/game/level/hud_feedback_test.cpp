// What the HUD tells the player during play: tower buttons lit by the coins, the edit panel's
// figures, the main tower's health, the next wave's time and preview with "next wave now",
// and the frame rate kept for the debug overlay.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/debug_draw.h"
#include "engine/ui/image.h"
#include "game/battlefield/tower_builder.h"
#include "game/enemies/enemy.h"
#include "game/level/test_level.h"
#include "game/level/tower_button.h"
#include "game/towers/tower.h"

namespace gk::testing {
namespace {

// Plays short levels and reads back what the player would see: button states, panel texts, the
// health bar, the wave countdown and the credited figures. Widgets a test needs are created by the
// level's extra hook during Load, then tied to the HUD's fields by hand before the first frame.
// From there a test changes coins, health or keys and looks at the result, at once where a coin
// change must show immediately and otherwise after a frame. This tower type only carries figures
// and does nothing when it attacks.
class FactsTower : public Tower {
  GK_COMPONENT(FactsTower)
  void Attack() override {}
};

class HudFeedbackTest : public ::testing::Test {
 protected:
  TestLevel level;

  // Builds a template whose build cost, range and interval the test chooses; the upgrade and
  // removal prices are fixed because no test here varies them. The returned prefab can serve as a
  // HUD button's tower or as another tower's next level.
  Prefab TowerTemplate(const std::string& name, int buildCost, float range, float cooldown) {
    GameObject& root = level.templates().Root(name);
    auto* t = Attach<FactsTower>(root);
    t->buildCost = buildCost;
    t->upgradeCost = 70;
    t->removeCost = 25;
    t->actionRadius = range;
    t->cooldown = cooldown;
    return TemplateLibrary::PrefabOf(root);
  }
};

TEST_F(HudFeedbackTest, TowerButtonsDimWhileTheCoinsFallShortAndLightUpTheFrameTheyPay) {
  const Prefab archer = TowerTemplate("ArcherTower1", 60, 3, 1);
  // 10 coins short of the archer's price of 60, so a single payment of 10 reaches it exactly.
  level.startCoins = 50;
  level.extra = [](Scene& s) {
    GameObject* b = s.CreateObject("ArcherButton");
    Attach<TowerButton>(*b)->kind = "archer";
    // The label is a child of the button and starts fully opaque, so any alpha below 1 later is
    // the button's dimming.
    Attach<Text>(*s.CreateObject("Label", &b->transform()))->color = {1, 1, 1, 1};
    Attach<TowerBuilder>(*s.CreateObject("Builder"));
  };
  level.Load();
  level.hud().archerTwr = archer;
  level.Frames(1);
  auto* button = level.scene().Find("ArcherButton")->GetComponent<TowerButton>();
  const Text* label = level.scene().Find("ArcherButton/Label")->GetComponent<Text>();
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_LT(label->color.a, 1.0f);
  button->Press();
  // A press on a dimmed button must not reach the builder, or a tower could be dragged that the
  // player cannot pay for.
  EXPECT_FALSE(TowerBuilder::current->isPressed);

  level.gm().ChangeCoins(10);  // a kill pays: lit in the same frame
  EXPECT_TRUE(button->IsInteractable());
  EXPECT_EQ(label->color, glm::vec4(1, 1, 1, 1));
  button->Press();
  EXPECT_TRUE(TowerBuilder::current->isPressed);
  button->Release();
  // 59 coins against a price of 60: the button goes dark again without a frame in between, just as
  // it was lit.
  level.gm().ChangeCoins(-1);
  EXPECT_FALSE(button->IsInteractable());
}

TEST_F(HudFeedbackTest, TheEditPanelShowsTheTowersFiguresAndTheNextLevels) {
  const Prefab next = TowerTemplate("ArcherTower2", 0, 4, 0.8f);
  level.extra = [](Scene& s) {
    Attach<TowerBuilder>(*s.CreateObject("Builder"));
    Attach<Text>(*s.CreateObject("EditTitle"));
    Attach<Text>(*s.CreateObject("EditFacts"));
  };
  level.Load();
  level.hud().editTitle = level.scene().Find("EditTitle")->GetComponent<Text>();
  level.hud().editFacts = level.scene().Find("EditFacts")->GetComponent<Text>();
  level.Frames(1);
  // Placed directly rather than through the builder, so no coins are spent and its figures are set
  // by hand.
  GameObject* placed = level.scene().CreateObject("ArcherTower1");
  auto* tower = placed->AddComponent<FactsTower>();
  tower->actionRadius = 3;
  tower->cooldown = 1;
  tower->upgradeCost = 70;
  tower->nextLvlTower = next;
  // The panel takes its figures from the builder's selected tower; the position passed to
  // ShowEditPanel only says where it floats.
  TowerBuilder::current->curSelectedTower = tower;
  level.hud().ShowEditPanel({4, 0, 6});
  EXPECT_EQ(level.TextOf("EditTitle"), "Tower, level 1");
  const std::string facts = level.TextOf("EditFacts");
  // The present figure stands left of the arrow and the next level's right of it. Searching for
  // fragments leaves the rest of the text and its order free.
  EXPECT_NE(facts.find("Interval 1 s  >  0.8 s"), std::string::npos) << facts;
  EXPECT_NE(facts.find("Range 3  >  4"), std::string::npos) << facts;
  EXPECT_EQ(facts.find("Damage"), std::string::npos) << "a tower without damage says none";

  tower->nextLvlTower = {};  // the last level: the figures alone
  // Refreshes the open panel in place, without showing it again.
  level.hud().CheckEditTwrPanel();
  EXPECT_NE(level.TextOf("EditFacts").find("Range 3"), std::string::npos);
  EXPECT_EQ(level.TextOf("EditFacts").find(">"), std::string::npos);

  level.scene().Destroy(placed);  // the panel closes once its tower is gone
  level.Frames(2);
  EXPECT_FALSE(level.Shown("EditPanel"));
}

TEST_F(HudFeedbackTest, TheHealthShowsAsANumberAndABar) {
  level.extra = [](Scene& s) {
    Attach<Text>(*s.CreateObject("HealthText"));
    // The fill amount matters only for a filled image, so the type is set here.
    Attach<Image>(*s.CreateObject("HealthFill"))->type = Image::Type::kFilled;
  };
  level.Load();
  level.hud().healthText = level.scene().Find("HealthText")->GetComponent<Text>();
  level.hud().healthFill = level.scene().Find("HealthFill")->GetComponent<Image>();
  level.Frames(1);
  EXPECT_EQ(level.TextOf("HealthText"), "100 / 100");
  // 100 - 25.5 leaves 74.5: the number is shown as the whole 75, while the bar keeps the fraction,
  // 0.745.
  level.tower().TakeDamage(25.5f);
  level.Frames(1);
  EXPECT_EQ(level.TextOf("HealthText"), "75 / 100");
  EXPECT_FLOAT_EQ(level.hud().healthFill->fillAmount, 0.745f);
}

TEST_F(HudFeedbackTest, NextWaveNowEndsTheRelaxEarlyAndWithoutItTheWavesKeepTheirTimes) {
  // The same level runs twice, first left alone as the baseline, then with the call, so the two
  // wave times can be compared. A new level per run keeps coins and log apart.
  for (const bool press : {false, true}) {
    TestLevel run;
    const Prefab e = run.EnemyTemplate("E");
    run.waves = {TestLevel::MakeWave({TestLevel::Group(e, 1, 1)}, 10),
                 TestLevel::MakeWave({TestLevel::Group(e, 1, 1)}, 0)};
    run.extra = [](Scene& s) {
      Attach<Text>(*s.CreateObject("NextWaveText"));
      GameObject* button = s.CreateObject("NextWaveButton");
      Attach<Text>(*s.CreateObject("NextWaveLabel", &button->transform()));
      // Starts hidden, so finding it shown later proves that the HUD switched it on.
      button->SetActive(false);
    };
    run.Load();
    run.hud().nextWaveText = run.scene().Find("NextWaveText")->GetComponent<Text>();
    run.hud().nextWaveButton = run.scene().Find("NextWaveButton");
    run.Frames(1);
    run.Play();
    EnemyFactory& factory = *EnemyFactory::current;
    EXPECT_FALSE(factory.NextWaveNow()) << "not during a wave's spawns";
    // The call becomes possible once the first wave has spawned its one enemy, about 1 s into
    // play.
    ASSERT_TRUE(run.RunUntil([&] { return factory.CanCallNextWave(); }));
    run.Frames(1);
    EXPECT_TRUE(run.Shown("NextWaveButton"));
    EXPECT_EQ(run.TextOf("NextWaveText"), "Next wave in 10 s");
    // It pays 1 coin for every whole 2 s it cuts, and its label says so.
    EXPECT_EQ(factory.NextWaveBonus(), 4) << "a frame of the 10 s has gone";
    EXPECT_EQ(run.TextOf("NextWaveLabel"), "Next wave +4");
    if (press) {
      EXPECT_TRUE(factory.NextWaveNow());
      EXPECT_EQ(run.gm().GetCoins(), 104);
      EXPECT_EQ(run.CountOf("coins"), 1);
      EXPECT_EQ(factory.NextWaveBonus(), 0) << "the next wave runs";
    }
    // 12 s outlast the whole 10 s pause in both runs, so a countdown left running after the early
    // call would show up as a third wave.
    run.Frames(60 * 12);
    const std::vector<double> waves = run.TimesOf("wave");
    ASSERT_EQ(waves.size(), 2u) << "the skipped relax period's end starts no other wave";
    // The spawn ends at about 1 s: called early, the second wave starts right there; left alone,
    // it starts at 1 + 10 = 11 s.
    EXPECT_NEAR(waves[1], press ? 1.0 : 11.0, 0.05);
    EXPECT_FALSE(run.Shown("NextWaveButton")) << "no wave after the last";
    EXPECT_EQ(run.gm().GetCoins(), press ? 104 : 100);
    EXPECT_EQ(run.TextOf("NextWaveText"), "");
  }
}

TEST_F(HudFeedbackTest, TheLeakThatFellsTheMainTowerIsCountedOnTheDefeatPanel) {
  // Equal to the raider's damage, so the first enemy to arrive is also the one that ends the
  // level.
  level.towerHealth = 10;
  level.waves = {TestLevel::MakeWave(
      {TestLevel::Group(level.EnemyTemplate("Raider", {.damage = 10, .velocity = 6}), 1, 0)}, 0)};
  level.Load();
  // Stays -1 until the defeat is announced, which tells "no defeat yet" from "defeat with 0
  // counted".
  int leakedAtDefeat = -1;
  // Reads the count inside the callback: the leak has to be counted before the defeat is
  // announced, or the panel would show one too few.
  level.events().onDefeat = [&] { leakedAtDefeat = level.gm().leakedCount(); };
  level.Play();
  ASSERT_TRUE(level.RunUntil([&] { return leakedAtDefeat >= 0; }, 60 * 60));
  EXPECT_EQ(leakedAtDefeat, 1);
}

TEST_F(HudFeedbackTest, DamageAndKillsAreCreditedToTheKindThatDealtThem) {
  const Prefab e = level.EnemyTemplate("Target", {.health = 100});
  level.Load();
  level.Frames(1);
  // Created directly, not by a wave, so no other enemy can add to the figures.
  GameObject* copy = level.scene().Instantiate(e, {3, 0, 3}, glm::quat(1, 0, 0, 0));
  level.Frames(1);
  Enemy* enemy = copy->GetComponent<Enemy>();
  // The sums: 100 - 60 - 5 leaves 35, so the wizard's 70 is credited as 35 and the kill goes to
  // the wizard alone.
  enemy->TakeDamage(60, 0, "archer");
  enemy->TakeDamage(5);                // nobody's: no kind is credited
  enemy->TakeDamage(0, 70, "wizard");  // 35 were left: the overkill is nobody's damage
  enemy->TakeDamage(0, 70, "wizard");  // already dead
  const auto& f = level.gm().towerFigures();
  // Guards the indexing below. The figures keep a fixed order by kind, archer first and wizard
  // second.
  ASSERT_GE(f.size(), 4u);
  EXPECT_EQ(f[0].kind, "archer");
  EXPECT_DOUBLE_EQ(f[0].damage, 60);
  EXPECT_EQ(f[0].kills, 0);
  EXPECT_EQ(f[1].kind, "wizard");
  EXPECT_DOUBLE_EQ(f[1].damage, 35);
  EXPECT_EQ(f[1].kills, 1);
  EXPECT_EQ(level.gm().killedCount(), 1);
  EXPECT_EQ(level.gm().coinsEarned(), 10);
}

TEST_F(HudFeedbackTest, KeysPlayPauseResumePickATowerAndSetTheSpeed) {
  const Prefab archer = TowerTemplate("ArcherTower1", 60, 3, 1);
  level.extra = [](Scene& s) { Attach<TowerBuilder>(*s.CreateObject("Builder")); };
  Input* input = &level.engine().context().Own<Input>();
  // Without this a key would still count as newly pressed in the following frame, and one tap of
  // Escape could pause and resume at once.
  level.engine().endOfFrame.push_back([input] { input->EndFrame(); });  // as the window does
  level.Load();
  level.hud().archerTwr = archer;
  level.Frames(1);
  // Press and release fall in separate frames, so the HUD sees the key go down once and come up
  // before the next tap.
  auto tap = [&](KeyCode key) {
    input->KeyDown(key);
    level.Frames(1);
    input->KeyUp(key);
    level.Frames(1);
  };
  tap(KeyCode::kSpace);  // Play
  EXPECT_TRUE(level.Shown("GamePanel"));
  tap(KeyCode::kEscape);  // pause
  EXPECT_TRUE(level.Shown("PausePanel"));
  EXPECT_EQ(level.time().timeScale(), 0);
  tap(KeyCode::kAlpha1);  // nothing while paused
  EXPECT_FALSE(TowerBuilder::current->isPressed);
  tap(KeyCode::kEscape);  // resume
  EXPECT_FALSE(level.Shown("PausePanel"));
  EXPECT_EQ(level.time().timeScale(), 1);

  tap(KeyCode::kAlpha1);  // an archer follows the pointer
  EXPECT_TRUE(TowerBuilder::current->isPressed);
  EXPECT_TRUE(level.hud().keyDragging());
  // Escape has two meanings: while a tower follows the pointer it drops the tower, and only
  // otherwise does it pause. That is why the pause panel must stay hidden here.
  tap(KeyCode::kEscape);  // given up: no tower, no coins, still playing
  EXPECT_FALSE(TowerBuilder::current->isPressed);
  EXPECT_EQ(level.gm().GetCoins(), 100);
  EXPECT_FALSE(level.Shown("PausePanel"));
  level.Frames(1);
  EXPECT_TRUE(level.scene().FindObjectsOfType<FactsTower>().empty());

  // Speed moves in doublings: 1 to 2, then 4, where the third press changes nothing; minus then
  // halves 4 to 2.
  tap(KeyCode::kEquals);
  EXPECT_EQ(level.gm().speed(), 2);
  tap(KeyCode::kEquals);
  tap(KeyCode::kEquals);  // held at 4
  EXPECT_EQ(level.gm().speed(), 4);
  tap(KeyCode::kMinus);
  EXPECT_EQ(level.gm().speed(), 2);
}

TEST_F(HudFeedbackTest, TheFrameRateShowsOnlyWithTheDebugOverlay) {
  level.Load();
  level.Frames(1);
  EXPECT_FALSE(level.Shown("FPSText"));
  // The overlay's switch is read during a frame, so the text follows one frame after each change.
  DebugDraw::Of(level.engine().context()).SetEnabled(true);
  level.Frames(1);
  EXPECT_TRUE(level.Shown("FPSText"));
  DebugDraw::Of(level.engine().context()).SetEnabled(false);
  level.Frames(1);
  EXPECT_FALSE(level.Shown("FPSText"));
}

}  // namespace
}  // namespace gk::testing
