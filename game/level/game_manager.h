// GameManager: the level controller. Holds the player's coins and the enemies in play,
// re-routes every enemy when the obstacle map changes, starts the waves on Play, pauses and
// resumes through the time scale, reloads the level or returns to the menu, and ends the level
// in defeat or, one second after the field is clear and the last wave is worked out, in
// victory with a star rating stored as the level record. A victory that betters the level's
// stored rating credits the star wallet with the difference in the same frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/battlefield/main_tower.h"
#include "game/campaign/level_data.h"
#include "game/level/enemy_factory.h"
#include "game/towers/tower_upgrades.h"

namespace gk {

class BuildableTower;
class Enemy;

class GameManager : public Component {
  GK_COMPONENT(GameManager)

  // The level's instance, published when the component is created.
  static thread_local Ref<GameManager> current;

  Ref<LevelData> data;              // the level record object; the victory writes and stores it
  Ref<Component> cameraController;  // the battle camera (anything offering GameCamera)
  Ref<EnemyFactory> enemyFactory;   // the wave spawner
  int FPS = 40;                     // the frame-rate figure the HUD shows
  int coins = 0;                    // the player's coins; callers test affordability
  Ref<MainTower> mainTower;         // the defended base; its health rates a victory
  std::string title;                // the level's name on its panels (else the scene's name)
  std::string hint;                 // the start panel's line about the level
  std::vector<Enemy*> enemies;      // in play, in order of registration

  void Reflect(FieldVisitor& v) override;
  // Refuses starting coins below 0.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;
  void Start() override;
  // Samples the frame rate twice a second of real time.
  void Update() override;

  // The shop's upgrades bought for this level, read from the upgrade records when the level
  // is created; every tower takes its kind's effects from here.
  [[nodiscard]] const TowerUpgrades& upgrades() const { return upgrades_; }
  // For tests and measurements: the upgrades towers created from now on take.
  void SetUpgrades(const TowerUpgrades& upgrades) { upgrades_ = upgrades; }

  // Adds `value` to the coins (negative to spend) and redraws the HUD's coin text.
  void ChangeCoins(int value);
  [[nodiscard]] int GetCoins() const { return coins; }
  // Sets the coins without redrawing the HUD.
  void SetCoins(int value) { coins = value; }
  // Makes every enemy in play search its route again.
  void UpdateAllPaths();
  void StartGame();
  void PauseGame();
  void ResumeGame();
  void RetryGame();
  void GoToMenu();
  // The campaign's next level once this one is won and the stars stored open it; else "".
  [[nodiscard]] const std::string& NextLevel() const { return nextLevel_; }
  // Loads NextLevel(), as Retry loads this one; nothing when there is none.
  void GoToNextLevel();
  // Ends the level in defeat. Defeat() is the same operation under a plainer name.
  void GameOver();
  void Defeat() { GameOver(); }
  // Schedules the victory one second later when the field is clear and the last wave is done.
  void VictoryCheck();
  // Ends the level in victory; reached through the delayed call "Victory".
  void Victory();
  [[nodiscard]] int GetFPS() const { return FPS; }
  // The game speed: how many whole engine frames of 1/60 s the front end runs per frame it
  // shows (1, 2 or 4). Every frame runs as at 1, so nothing of the play changes with it.
  [[nodiscard]] int speed() const { return speed_; }
  // Sets 1, 2 or 4 (anything else is ignored) and reports it.
  void SetSpeed(int speed);
  // 1 > 2 > 4 > 1, and one step up or down (held at the ends).
  void CycleSpeed();
  void ChangeSpeed(int steps);

  // Between PauseGame and ResumeGame.
  [[nodiscard]] bool IsPaused() const { return paused_; }
  // Won or lost: the level has ended.
  [[nodiscard]] bool IsOver() const { return lost_ || won_; }
  // The level's name as its panels show it: `title`, or the scene's name when none is given.
  [[nodiscard]] std::string Title() const;
  // Takes the frame-rate figure from the last frame's unscaled duration.
  void FPSMeter();

  // The rating of a won level by the main tower's health percentage.
  [[nodiscard]] static int StarsFor(float healthPercent);

  // The level's figures, for the end panels and the runner's summary: per tower kind the
  // kills and the damage dealt (health taken off), in the order archer, wizard, mortar,
  // sorcerer; enemies killed and leaked; coins earned by kills.
  struct KindFigures {
    std::string kind;
    int kills = 0;
    double damage = 0;
    int spent = 0;       // coins paid to build and upgrade towers of the kind
    bool built = false;  // at least one stood in the level
  };
  [[nodiscard]] const std::vector<KindFigures>& towerFigures() const { return figures_; }
  [[nodiscard]] int killedCount() const { return killed_; }
  [[nodiscard]] int leakedCount() const { return leaked_; }
  [[nodiscard]] int coinsEarned() const { return earned_; }
  void RecordDamage(const std::string& kind, float damage);
  // A kill, by the kind whose hit came last (none: nobody's), paying `coins`.
  void RecordKill(const std::string& kind, int coins);
  // A leak of that enemy (counted by its kind) in the running wave.
  void RecordLeak(const Enemy* enemy = nullptr);
  // A tower built or upgraded for `coins`: counted for its kind.
  void RecordSpend(const BuildableTower& tower, int coins);
  // The same coins paid back when a placement or upgrade is taken back.
  void RecordRefund(const BuildableTower& tower, int coins);
  // Leaks by enemy kind, in order of the first leak of each, with what the kind says
  // counters it; and by wave (index 0: wave 1).
  struct KindLeaks {
    std::string kind;
    int count = 0;
    std::vector<std::string> counteredBy;
    std::string counterHint;
  };
  [[nodiscard]] const std::vector<KindLeaks>& leaksByKind() const { return leaksByKind_; }
  [[nodiscard]] const std::vector<int>& leaksByWave() const { return leaksByWave_; }
  // What the victory earned: the campaign's stars it added, the campaign's stars in all
  // after it, and the levels (their titles) it opened.
  [[nodiscard]] int starsGained() const { return starsGained_; }
  [[nodiscard]] int starsInAll() const { return starsInAll_; }
  [[nodiscard]] const std::vector<std::string>& unlockedLevels() const { return unlocked_; }
  // After a win of the level's variant: what became of its star ("Variant star earned..."); ""
  // in plain play.
  [[nodiscard]] const std::string& variantLine() const { return variantLine_; }

  // Enemies register and leave through these (an enemy leaves once, however often asked).
  void AddEnemy(Enemy* enemy);
  void RemoveEnemy(Enemy* enemy);

 private:
  // The rating stored for `levelId` before this victory: 0 when none, or when the record is
  // damaged; a stored number outside 0..3 is clamped into it.
  [[nodiscard]] static int StoredStars(LevelData& data, const std::string& levelId);
  // Adds to the wallet the stars of this win beyond the best rating already paid for the
  // level (its stored rating, or the mark kept under "creditedStars:<level>").
  void CreditWallet(const std::string& levelId, int stars, int storedStars);

  double nextFpsSample_ = 0;  // unscaled time of the next frame-rate sample
  bool lost_ = false;         // the defeat came; a victory scheduled before it never counts
  bool won_ = false;          // the victory ran; it runs once
  bool paused_ = false;       // between PauseGame and ResumeGame
  std::string nextLevel_;     // see NextLevel(); found when the victory has been stored
  int speed_ = 1;             // engine frames per shown frame
  std::vector<KindFigures> figures_{{"archer"}, {"wizard"}, {"mortar"}, {"sorcerer"}};
  int killed_ = 0;
  int leaked_ = 0;
  int earned_ = 0;
  std::vector<KindLeaks> leaksByKind_;
  std::vector<int> leaksByWave_;
  int starsGained_ = 0;
  int starsInAll_ = 0;
  std::vector<std::string> unlocked_;
  std::string variantLine_;  // see variantLine()
  KindFigures* FiguresOf(const std::string& kind);
  TowerUpgrades upgrades_;  // the shop's upgrades of this level, see upgrades()
};

inline thread_local Ref<GameManager> GameManager::current;

}  // namespace gk
