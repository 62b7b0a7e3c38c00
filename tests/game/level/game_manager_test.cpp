// The level controller: coins, the victory check and its delay, pause, the rating, the stored
// record, retry and the menu, re-routing, and the frame-rate figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/app/frame_pacing.h"
#include "game/level/game_camera.h"
#include "game/level/test_level.h"

namespace gk::testing {
namespace {

// Both bounds are exact: a health of 30 percent still rates 1 star and 30.01 already rates 2,
// while 3 stars need the full 100, so 99.99 stays at 2. A percentage below zero, as an overkill
// could leave it, rates 1 and is not an error.
TEST(StarRating, ByTheMainTowersHealthPercentage) {
  struct Case {
    float percent;
    int stars;
  };
  const Case cases[] = {{-20, 1}, {0, 1},     {30, 1},     {30.01f, 2}, {50, 2},
                        {99, 2},  {99.5f, 2}, {99.99f, 2}, {100, 3}};
  for (const Case& c : cases) EXPECT_EQ(GameManager::StarsFor(c.percent), c.stars) << c.percent;
}

// The battle camera as the level controller sees it.
class CameraProbe : public Component, public GameCamera {
  GK_COMPONENT(CameraProbe)
  CameraMode mode = CameraMode::Normal;
  float size = 0;
  bool startView = false;
  void SetCameraMode(CameraMode m) override { mode = m; }
  void SetCameraOrthographicSize(float s) override { size = s; }
  void ShowStartView() override { startView = true; }
};

class GameManagerTest : public ::testing::Test {
 protected:
  TestLevel level;
  Prefab walker = level.EnemyTemplate("Walker", {.deathCost = 15, .health = 50});

  // Replaces the level's whole wave list, so the tests call it ahead of the Load that is to use
  // it. With an interval of 1 s the first enemy appears at 1 s, not at 0, which is why the tests
  // wait 1.1 s for it.
  void OneWaveOf(int amount, float every) {
    level.waves = {TestLevel::MakeWave({TestLevel::Group(walker, amount, every)}, 0)};
  }
  // The hit of 1000 is far above the walker's 50 health. It reaches only enemies already in play;
  // those the wave has still to spawn are not touched, and the victory test depends on that.
  void KillAll() {
    for (Enemy* e : level.Enemies()) e->TakeDamage(1000, 0);
  }
};

TEST_F(GameManagerTest, TheLevelStartsAtTimeScaleOneEvenAfterAPausedOne) {
  level.time().SetTimeScale(0);
  level.Load();
  level.Frames(1);
  EXPECT_EQ(level.time().timeScale(), 1);
  EXPECT_TRUE(level.Shown("StartPanel"));
  EXPECT_FALSE(level.Shown("GamePanel"));
}

TEST_F(GameManagerTest, PlayStartsTheFirstWaveShowsTheCoinsAndSwitchesTheCamera) {
  level.extra = [](Scene& s) { Attach<CameraProbe>(*s.CreateObject("Camera")); };
  level.Load();
  auto* camera = level.scene().Find("Camera")->GetComponent<CameraProbe>();
  level.gm().cameraController = camera;
  level.Frames(1);
  EXPECT_EQ(level.CountOf("wave"), 0);
  level.Play();
  EXPECT_EQ(level.CountOf("wave"), 1);
  EXPECT_EQ(level.TextOf("CoinsText"), "100");
  EXPECT_EQ(camera->mode, CameraMode::Game);
  EXPECT_TRUE(camera->startView);
  EXPECT_EQ(camera->size, 0) << "no zoom of its own: the start view's";
}

TEST_F(GameManagerTest, ChangeCoinsRedrawsTheCoinTextAndSetCoinsDoesNot) {
  OneWaveOf(1, 1);
  level.Load();
  level.Frames(1);
  level.Play();
  EXPECT_EQ(level.TextOf("CoinsText"), "100");
  // 100 - 30 = 70 reaches the text at once, with no frame run in between. SetCoins then stores 5
  // but leaves the old 70 on the screen until something redraws it, and the next change shows 5 -
  // 10 = -5.
  level.gm().ChangeCoins(-30);
  EXPECT_EQ(level.gm().GetCoins(), 70);
  EXPECT_EQ(level.TextOf("CoinsText"), "70");
  level.gm().SetCoins(5);
  EXPECT_EQ(level.gm().GetCoins(), 5);
  EXPECT_EQ(level.TextOf("CoinsText"), "70");
  level.gm().ChangeCoins(-10);  // no floor: affordability is the caller's test
  EXPECT_EQ(level.TextOf("CoinsText"), "-5");
}

TEST_F(GameManagerTest, VictoryComesOneSecondAfterTheLastEnemyOfTheLastWaveLeaves) {
  OneWaveOf(2, 1);
  level.Load();
  level.Play();
  level.Seconds(1.1);
  ASSERT_EQ(level.Enemies().size(), 1u);
  KillAll();  // the field is clear, but the wave still has an enemy to spawn
  level.Seconds(1.5);
  EXPECT_EQ(level.CountOf("victory"), 0);
  EXPECT_TRUE(level.gm().enemies.size() == 1u) << "the second one has spawned";
  KillAll();
  // Read straight after the kill with no frame in between, so it is the moment the field became
  // clear. Looks at 0.9 s and 1.1 s bracket the delay of one second, and the NEAR check then
  // narrows it to one frame of 1/60 s.
  const double clearAt = level.time().timePrecise();
  level.Seconds(0.9);
  EXPECT_EQ(level.CountOf("victory"), 0);
  level.Seconds(0.2);
  ASSERT_EQ(level.CountOf("victory"), 1);
  EXPECT_NEAR(level.TimesOf("victory")[0] - clearAt, 1, 1.0 / 60 + 1e-6);
  EXPECT_EQ(level.time().timeScale(), 0);
  EXPECT_TRUE(level.Shown("VictoryPanel"));
  EXPECT_FALSE(level.Shown("GamePanel"));
  EXPECT_EQ(level.prefs().GetString(TestLevel::kName), R"({"starAmount":3,"isPassed":true})");
}

// An enemy removed otherwise than by dying or arriving (a pop-up that carried one and removed
// itself, anything destroying it) still leaves play, and the level still ends.
TEST_F(GameManagerTest, AnEnemyDestroyedOtherwiseStillLetsTheLevelBeWon) {
  OneWaveOf(1, 1);
  level.Load();
  level.Play();
  level.Seconds(1.1);
  ASSERT_EQ(level.Enemies().size(), 1u);
  level.scene().Destroy(level.Enemies()[0]->gameObject());
  level.Seconds(1.2);
  EXPECT_TRUE(level.gm().enemies.empty());
  EXPECT_EQ(level.CountOf("victory"), 1);
  EXPECT_EQ(level.gm().GetCoins(), 100) << "nobody killed it: nothing is paid";
}

TEST_F(GameManagerTest, CoinsHoldAtTheEndsOfTheirRangeInsteadOfWrapping) {
  walker = level.EnemyTemplate("Hoard", {.deathCost = std::numeric_limits<int>::max(), .health = 50});
  OneWaveOf(2, 1);
  level.Load();
  level.Play();
  level.Seconds(1.1);
  KillAll();
  EXPECT_EQ(level.gm().GetCoins(), std::numeric_limits<int>::max());
  level.Seconds(1);
  KillAll();  // a second hoard on a full purse
  EXPECT_EQ(level.gm().GetCoins(), std::numeric_limits<int>::max());
  EXPECT_EQ(level.gm().coinsEarned(), std::numeric_limits<int>::max());
  level.gm().SetCoins(std::numeric_limits<int>::min() + 5);
  level.gm().ChangeCoins(-10);
  EXPECT_EQ(level.gm().GetCoins(), std::numeric_limits<int>::min());
}

TEST(StarWallet, AVictoryCreditsTheWalletWithTheImprovementOnTheStoredRating) {
  struct Case {
    const char* what;
    const char* stored;  // the level's record before the run; nullptr: none
    int wallet;          // the wallet before the run; -1: no wallet key yet
    float damage;        // done to the 100-health main tower before the win
    int walletAfter;
    int recordAfter;  // the stars of the stored record after the win: the best one
  };
  // The wallet gains the new rating minus the stored one, or nothing when that is not positive: 40
  // damage leaves 60 percent, which is 2 stars, and over a stored 2 that pays nothing, while full
  // health pays 3 - 2 = 1, taking 5 to 6. An unreadable record counts as 0, so 1 becomes 3. A
  // claim of 9 stars pays nothing and is stored again as 3. At the largest 32-bit int the wallet
  // stays put and does not wrap.
  const Case cases[] = {
      {"first win at 2", nullptr, -1, 40, 2, 2},
      {"first win at 3 onto savings", nullptr, 4, 0, 7, 3},
      {"better: 2 then 3", R"({"starAmount":2,"isPassed":true})", 5, 0, 6, 3},
      {"replay at 2", R"({"starAmount":2,"isPassed":true})", 5, 40, 5, 2},
      {"replay lower keeps the best", R"({"starAmount":3,"isPassed":true})", 5, 80, 5, 3},
      {"damaged record counts as none", R"({"starAmount":)", 1, 40, 3, 2},
      {"record claiming 9 stars", R"({"starAmount":9,"isPassed":true})", 0, 0, 0, 3},
      {"wallet at the top", nullptr, 2147483647, 0, 2147483647, 3},
  };
  for (const Case& c : cases) {
    TestLevel level;
    const Prefab walker = level.EnemyTemplate("Walker", {.health = 50});
    level.waves = {TestLevel::MakeWave({TestLevel::Group(walker, 1, 1)}, 0)};
    level.Load();
    if (c.stored) level.prefs().SetString(TestLevel::kName, c.stored);
    // With -1 the key is left out, not written; the reads below use -1 as their default, so a
    // missing key compares equal to c.wallet as well.
    if (c.wallet >= 0) level.prefs().SetInt("stars", c.wallet);
    level.Play();
    level.Seconds(1.1);
    if (c.damage > 0) level.gm().mainTower->TakeDamage(c.damage);
    for (Enemy* e : level.Enemies()) e->TakeDamage(1000, 0);
    const double clearAt = level.time().timePrecise();
    level.Seconds(0.9);
    EXPECT_EQ(level.prefs().GetInt("stars", -1), c.wallet) << c.what << ": nothing before the win";
    level.Seconds(0.2);
    ASSERT_EQ(level.CountOf("victory"), 1) << c.what;
    EXPECT_NEAR(level.TimesOf("victory")[0] - clearAt, 1, 1.0 / 60 + 1e-6) << c.what;
    EXPECT_EQ(level.prefs().GetInt("stars", -1), c.walletAfter) << c.what;
    EXPECT_EQ(level.prefs().GetString(TestLevel::kName),
              R"({"starAmount":)" + std::to_string(c.recordAfter) + R"(,"isPassed":true})")
        << c.what << ": the record is stored in the same frame";
    for (const Happening& h : level.log) {
      if (h.kind != "victory") continue;
      // The logged rating belongs to this run even when a better record is kept: 80 damage leaves
      // 20 percent, so this is 1 star while the stored record stays at 3.
      EXPECT_EQ(h.detail, std::to_string(GameManager::StarsFor(100 - c.damage)))
          << c.what << ": the run itself is rated by its own health";
    }
  }
}

TEST(StarWallet, WinningBackStarsAfterAPoorReplayPaysNothingTwice) {
  // 3 stars (+3), a replay at 1 (nothing paid), 3 stars again: the wallet must not be paid
  // the same two stars a second time. The record stays at 3 throughout.
  const float damages[] = {0, 80, 0};
  // The middle run takes 80 damage and rates 1 star. If payment compared with the latest run
  // alone, the third would pay 3 - 1 = 2 again and end at 5.
  const int walletAfter[] = {3, 3, 3};
  // Each run has a fresh store, so what the game kept is carried over by hand.
  const std::string paidMark = std::string("creditedStars:") + TestLevel::kName;
  std::string record;
  int paid = -1;  // -1: the key was not there
  int wallet = 0;
  for (int run = 0; run < 3; ++run) {
    TestLevel level;
    const Prefab walker = level.EnemyTemplate("Walker", {.health = 50});
    level.waves = {TestLevel::MakeWave({TestLevel::Group(walker, 1, 1)}, 0)};
    level.Load();
    if (!record.empty()) level.prefs().SetString(TestLevel::kName, record);
    if (paid >= 0) level.prefs().SetInt(paidMark, paid);
    level.prefs().SetInt("stars", wallet);
    level.Play();
    level.Seconds(1.1);
    if (damages[run] > 0) level.gm().mainTower->TakeDamage(damages[run]);
    for (Enemy* e : level.Enemies()) e->TakeDamage(1000, 0);
    level.Seconds(1.2);
    ASSERT_EQ(level.CountOf("victory"), 1) << "run " << run;
    wallet = level.prefs().GetInt("stars", -1);
    EXPECT_EQ(wallet, walletAfter[run]) << "run " << run;
    record = level.prefs().GetString(TestLevel::kName);
    EXPECT_EQ(record, R"({"starAmount":3,"isPassed":true})") << "run " << run;
    paid = level.prefs().HasKey(paidMark) ? level.prefs().GetInt(paidMark, -1) : -1;
  }
  EXPECT_EQ(record, R"({"starAmount":3,"isPassed":true})");
}

TEST_F(GameManagerTest, ADefeatCreditsNothing) {
  OneWaveOf(1, 1);
  level.Load();
  level.prefs().SetInt("stars", 3);
  level.Play();
  level.gm().GameOver();
  level.Seconds(2);
  EXPECT_EQ(level.prefs().GetInt("stars", -1), 3);
  EXPECT_FALSE(level.prefs().HasKey(TestLevel::kName));
}

TEST_F(GameManagerTest, PausingDuringTheVictoryDelayPostponesItByThePause) {
  OneWaveOf(1, 1);
  level.Load();
  level.Play();
  level.Seconds(1.1);
  KillAll();
  const std::int64_t clearFrame = level.time().frameCount();
  level.Seconds(0.5);
  level.hud().PauseBtnClick();
  level.Seconds(3);
  EXPECT_EQ(level.CountOf("victory"), 0);
  level.hud().ResumeBtnClick();
  level.Seconds(1);
  ASSERT_EQ(level.CountOf("victory"), 1);
  const Happening& won = level.log.back();
  // The delay takes 60 frames of game time and the 3 s pause adds 180 that do not count. Half a
  // second had passed before the pause, so victory falls about 30 frames into the last second,
  // near frame 240 of the 270 run.
  EXPECT_NEAR(static_cast<double>(won.frame - clearFrame), 60 + 180, 1);
}

TEST_F(GameManagerTest, AnEnemyPaysItsCoinsOnceHoweverOftenItIsHitInOneStep) {
  OneWaveOf(1, 1);
  level.Load();
  level.Play();
  level.Seconds(1.1);
  Enemy* e = level.Enemies().at(0);
  e->TakeDamage(60, 0);  // kills (health 50)
  e->TakeDamage(60, 0);  // a second projectile landing in the same step
  e->TakeDamage(5);      // and a poison tick
  // Only the first hit pays: 100 + 15 = 115. The enemy leaves the controller's list before any
  // frame runs, so the later hits find a dead enemy and must change neither the coins nor the log.
  EXPECT_EQ(level.gm().GetCoins(), 115);
  EXPECT_EQ(level.CountOf("death"), 1);
  EXPECT_TRUE(level.gm().enemies.empty());
  level.Seconds(2);
  EXPECT_EQ(level.CountOf("victory"), 1) << "one victory check, one victory";
}

TEST_F(GameManagerTest, UpdateAllPathsWalksEveryEnemyInOrderAndDoesNothingWhenEmpty) {
  level.Load();
  level.Frames(1);
  const std::int64_t before = PathFinder::SharedSearch().pickedCount();
  level.gm().UpdateAllPaths();  // nobody in play: nothing happens, nothing breaks
  EXPECT_EQ(PathFinder::SharedSearch().pickedCount(), before) << "no search ran";
  OneWaveOf(3, 0.1f);
  level.Load();
  level.Play();
  level.Seconds(0.5);
  // A reference to the controller's own list, not a copy: the reversal below changes the order
  // that UpdateAllPaths walks.
  std::vector<Enemy*>& list = level.gm().enemies;
  ASSERT_EQ(list.size(), 3u);
  // Every enemy searches once per call, and the walk goes through the list in its order: the
  // shared search ends on the route of the list's last enemy, whichever order the list is in.
  for (bool reversed : {false, true}) {
    if (reversed) std::reverse(list.begin(), list.end());
    std::vector<std::int64_t> finds;
    for (Enemy* e : list) finds.push_back(e->GetComponent<PathFinder>()->findCount());
    for (Enemy* e : list) e->curPointId = 5;
    level.gm().UpdateAllPaths();
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i]->GetComponent<PathFinder>()->findCount(), finds[i] + 1) << i;
      EXPECT_EQ(list[i]->curPointId, 1) << i;
    }
    std::vector<Node> last;
    // Restore reads back the route of the latest search; its first node is where that search
    // began, so it tells which enemy was served last.
    PathFinder::SharedSearch().Restore(last);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.front(), list.back()->selfPos) << (reversed ? "reversed" : "as registered");
    EXPECT_NE(list.front()->selfPos, list.back()->selfPos) << "the test needs apart enemies";
  }
}

TEST_F(GameManagerTest, RetryReloadsWithStartingCoinsAndWavesAndMenuLoadsTheMainMenu) {
  OneWaveOf(2, 1);
  level.Load();
  level.Play();
  level.Seconds(1.5);
  level.gm().ChangeCoins(-40);
  level.hud().PauseBtnClick();
  level.hud().RetryBtnClick();
  level.Frames(1);
  EXPECT_EQ(level.scene().name(), TestLevel::kName);
  EXPECT_EQ(level.time().timeScale(), 1);
  EXPECT_EQ(level.gm().GetCoins(), 100);
  EXPECT_TRUE(level.Enemies().empty());
  // One of the two enemies had spawned before the retry, so an amount of 2 shows that the earlier
  // run did not use up the wave data. Likewise 100 coins replace the 60 left over.
  ASSERT_EQ(EnemyFactory::current->waves[0].enemyList.at(0).amount, 2);
  EXPECT_TRUE(level.Shown("StartPanel"));
  level.hud().MenuBtnClick();
  level.Frames(1);
  EXPECT_EQ(level.scene().name(), "MainMenu");
  EXPECT_FALSE(GameManager::current) << "the level's controller went with its scene";
}

TEST_F(GameManagerTest, TheFrameRateIsSampledTwiceASecondOfRealTime) {
  level.Load();
  level.Frames(1);
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 40");
  level.Frames(30);
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 60");
  level.Play();
  level.hud().PauseBtnClick();  // unscaled time goes on while paused
  // Forty frames of 1/25 s are 1.6 s of real time, so at least one whole sampling period holds
  // only these slower frames and the figure settles on 25.
  for (int i = 0; i < 40; ++i) level.engine().Frame(1.0f / 25);
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 25");
}

TEST_F(GameManagerTest, InAWindowTheFigureIsThePicturesShownNotTheFixedGameFrame) {
  // The window runs every game frame as 1/60 s; the pictures come at the screen's pace.
  level.Load();
  FramePacing& pacing = FramePacing::Of(level.engine().context());
  for (int i = 0; i < 60; ++i) {
    pacing.NoteShownFrame(1.0 / 24);
    level.engine().Frame(1.0f / 60);
  }
  EXPECT_EQ(level.TextOf("FPSText"), "FPS: 24");
}

}  // namespace
}  // namespace gk::testing
