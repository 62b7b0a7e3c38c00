// The end cards teach: what each star asks and why one was lost, what the win earned and
// opened, which kinds leaked with a hint drawn from the run, and every kind that was built.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/main_tower.h"
#include "game/level/end_card.h"
#include "game/level/game_manager.h"
#include "game/level/test_level.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk::testing {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Each case gets a fresh engine, sets the keep's health by hand and calls Victory directly. No
// wave is fought, which is why the lost-star lines speak of 0 enemies while the health alone costs
// stars.
TEST(EndCards, TheVictoryCardSaysWhatTheStarsAskWhatWasEarnedAndWhatItOpened) {
  struct Case {
    const char* level;
    float health;              // the keep's share left
    const char* level1Record;  // stored before; nullptr: none
    const char* earned;        // the card's line
    const char* lost;          // the end of the stars' words ("" when none was lost)
  };
  // Stars count only where they beat the stored record. Half health earns 2, below the stored 3,
  // so nothing is new. On Level2 one star joins the 2 stored for Level1, and the total of 3 opens
  // Tumbled Stones, while a first win with 1 star opens nothing.
  const Case cases[] = {
      {"Level1", 1.0f, nullptr, "+3 stars, 3 in all\nMillbrook Ford unlocked\nTumbled Stones unlocked", ""},
      {"Level1", 0.2f, nullptr, "+1 star, 1 in all", "Lost 2 stars: 0 enemies reached the keep, 20% left"},
      {"Level1", 0.5f, R"({"starAmount":3,"isPassed":true})", "No new stars here, 3 in all",
       "Lost 1 star: 0 enemies reached the keep, 50% left"},
      {"Level2", 0.2f, R"({"starAmount":2,"isPassed":true})", "+1 star, 3 in all\nTumbled Stones unlocked",
       "Lost 2 stars: 0 enemies reached the keep, 20% left"},
  };
  const SceneList list = ReadSceneList(kAssets);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " won at " + std::to_string(c.health));
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    PreferenceStore& prefs = engine.context().Own<PreferenceStore>();
    // The record goes in before the level loads, so the win is measured against it.
    if (c.level1Record) prefs.SetString("Level1", c.level1Record);
    std::ostringstream out, err;
    LevelRun run(engine, out, err);
    ASSERT_EQ(run.Load(c.level), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    // Set after the first frame, so nothing that frame sets up can overwrite it.
    MainTower::current->health = MainTower::current->startHealth * c.health;
    GameManager::current->Victory();
    driver.RunFrames(1);
    const UIController& hud = *UIController::current;
    ASSERT_TRUE(hud.victoryEarned && hud.victoryNeeds);
    EXPECT_TRUE(hud.victoryEarned->gameObject()->activeInHierarchy());
    EXPECT_EQ(hud.victoryEarned->text, c.earned);
    const std::string& needs = hud.victoryNeeds->text;
    // Both conditions must be listed whatever the result, even when no star was lost.
    EXPECT_NE(needs.find("keep more than 30% of the keep's health"), std::string::npos) << needs;
    EXPECT_NE(needs.find("let no enemy reach the keep (100%)"), std::string::npos) << needs;
    const std::string lost = c.lost;
    if (lost.empty()) {
      EXPECT_EQ(needs.find("Lost"), std::string::npos) << needs;
    } else {
      // Compares only the end of the text. The min keeps the unsigned subtraction from wrapping
      // when the text is shorter than the expected ending, which would make substr throw instead
      // of failing the check.
      EXPECT_EQ(needs.substr(needs.size() - std::min(needs.size(), lost.size())), lost);
    }
  }
}

// The cases run in order of priority: a leaked kind with no counter built, then unspent coins,
// then the wave that let most through.
TEST(EndCards, TheHintPicksTheRunsStrongestLesson) {
  using Leak = EndCard::Leak;
  const Leak shield{"Shieldbearer", 4, {"sorcerer"}, "Arrows glance off its shield: weaken it with a sorcerer"};
  const Leak goblin{"Goblin", 6, {"archer", "wizard"}, "Quick but frail"};
  struct Case {
    const char* what;
    std::vector<Leak> leaks;
    std::vector<int> byWave;
    std::vector<std::string> built;
    int coins;
    std::string expected;
  };
  // In the first case Goblin leaks more, 6 to 4, but the archer answers it, so the hint goes to
  // Shieldbearer, even with 500 coins left. One built counter is enough to answer a kind. In the
  // last case the counts 1, 0, 5 peak at index 2, which the text calls wave 3.
  const Case cases[] = {
      {"a kind with none of its counters built",
       {goblin, shield}, {0, 10}, {"archer"}, 500,
       "Leaked most: 6 Goblin, 4 Shieldbearer\nHint: Shieldbearer \xE2\x80\x94 Arrows glance off "
       "its shield: weaken it with a sorcerer"},
      {"every kind answered, coins left",
       {goblin, shield}, {0, 10}, {"archer", "sorcerer"}, 120,
       "Leaked most: 6 Goblin, 4 Shieldbearer\nHint: 120 coins were left unspent: a tower built "
       "earlier stops more"},
      {"nothing to spend: the wave where most got through",
       {goblin}, {1, 0, 5}, {"archer"}, 20,
       "Leaked most: 6 Goblin\nHint: most got through in wave 3: have towers ready before it comes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same 50 goes with every case: 120 coins, above it, bring the unspent hint, while 20,
    // below it, leave the choice to the waves.
    EXPECT_EQ(EndCard::DefeatLesson(c.leaks, c.byWave, c.built, c.coins, 50), c.expected);
  }
}

// A tower whose attack does nothing, so its kills and damage stay at 0 in the figures.
class LessonTower : public Tower {
  GK_COMPONENT(LessonTower)
  void Attack() override {}
};

TEST(EndCards, TheDefeatCardNamesTheLeaksAndEveryBuiltKindWithItsCoins) {
  TestLevel level;
  level.startCoins = 10;
  // Three enemies of damage 10 take exactly 30, so the keep falls with the third and the card
  // counts 3 Brute.
  level.towerHealth = 30;
  EnemyStats brute;
  brute.damage = 10;
  brute.velocity = 8;
  const Prefab e = level.EnemyTemplate("Brute", brute);
  auto* enemy = e.root->GetComponent<Enemy>();
  // The template is reached through a const pointer, hence the casts. The counters and hint are
  // set on it before Load, so the spawned enemies bring them to the card.
  const_cast<Enemy*>(enemy)->counteredBy = {"sorcerer"};
  const_cast<Enemy*>(enemy)->counterHint = "Poison it";
  level.waves = {TestLevel::MakeWave({TestLevel::Group(e, 3, 0.2f)}, 0)};
  level.extra = [](Scene& s) {
    GameObject* card = s.CreateObject("DefeatLesson");
    Attach<Text>(*card);
    Attach<Text>(*s.CreateObject("DefeatFigures"));
  };
  level.Load();
  // The HUD and the two texts exist only once the level is loaded, so they are joined here, before
  // play starts.
  level.hud().defeatLesson = level.scene().Find("DefeatLesson")->GetComponent<Text>();
  level.hud().defeatFigures = level.scene().Find("DefeatFigures")->GetComponent<Text>();
  // A mortar that stood and never hit: the figures still list it, with what it cost.
  GameObject* mortar = level.scene().CreateObject("MortarTower1");
  auto* tower = mortar->AddComponent<LessonTower>();
  // Recorded directly rather than bought, since the purse holds only 10. A mortar is not among
  // Brute's counters, so the hint still names Brute.
  level.gm().RecordSpend(*tower, 100);
  level.Play();
  ASSERT_TRUE(level.RunUntil([&] { return level.gm().IsOver(); }));
  level.Frames(1);
  EXPECT_EQ(level.TextOf("DefeatLesson"), "Leaked most: 3 Brute\nHint: Brute \xE2\x80\x94 Poison it");
  const std::string figures = level.TextOf("DefeatFigures");
  // The kind is taken from the tower itself, so the check follows whatever SourceKind returns.
  EXPECT_NE(figures.find(EndCard::Capitalised(tower->SourceKind()) + ": 0 kills, 0 damage, 100 coins"),
            std::string::npos)
      << figures;
}

}  // namespace
}  // namespace gk::testing
