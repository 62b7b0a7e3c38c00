// LevelRun: one headless play of a level at full speed with a fixed frame time, carrying out
// a script's timed actions through the HUD's buttons as a player would, and writing what
// happens as event lines, one JSON object a line, ending with a summary line:
//   {"t":12.340,"frame":741,"event":"spawn","id":3,"enemy":"Goblin","x":4.123,"z":9.000}
//   {"event":"summary","result":"defeat","stars":0,"t":...,"spawned":9,"killed":0,...}
// Diagnostics (an action that found no button to press) go to the error stream.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>

#include "engine/app/engine.h"
#include "game/autoplay/level_script.h"
#include "game/battlefield/builder_pointer.h"
#include "game/level/level_events.h"

namespace gk {

class TowerBuilder;
class TowerButton;

struct LevelRunSummary {
  std::string result = "unfinished";  // "victory", "defeat" or "unfinished"
  int stars = 0;
  double t = 0;  // scaled game time at the end
  int spawned = 0;
  int killed = 0;
  int arrived = 0;
  int coins = 0;
  int failedActions = 0;  // script actions that could not be carried out
  bool endless = false;   // played in Endless
  int wave = 0;           // the highest wave number that began
  int bestWave = 0;       // in Endless: the level's best wave in the store after the run
  bool variant = false;   // the level's variant was played
  bool variantStar = false;  // and its star is in the store after the run
};

// The placement tool's pointer during a headless run: straight down onto a world point, the
// primary button pressed for one frame when asked, never over the user interface.
class ScriptedPointer final : public BuilderPointer {
 public:
  void AimAt(float x, float z) { x_ = x, z_ = z; }
  void PressOnce() { pressFrames_ = 1; }
  // Called once a frame has run.
  void FrameDone() { pressFrames_ = pressFrames_ > 0 ? pressFrames_ - 1 : 0; }

  [[nodiscard]] bool PrimaryButtonDown() const override { return pressFrames_ > 0; }
  [[nodiscard]] int FirstTouchId() const override { return 0; }
  [[nodiscard]] bool IsPointerOverUI(int) const override { return false; }
  [[nodiscard]] bool PointerRay(Ray& ray) const override;

 private:
  float x_ = 0;          // the world point aimed at: x
  float z_ = 0;          // and z
  int pressFrames_ = 0;  // frames in which the button reads as just pressed
};

class LevelRun {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;

  // REQUIRES: `engine` has the level's scene source and its components registered.
  LevelRun(Engine& engine, std::ostream& out, std::ostream& err);
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;
  ~LevelRun();

  // A live player: asked once a frame, when no tower action is under way, for its next action
  // (the frame counts from the run's start); nothing means it waits.
  using Player = std::function<std::optional<ScriptAction>(int frame)>;

  // Loads the level; the message when it does not load ("" when it did).
  [[nodiscard]] std::string Load(const std::string& level);
  // Takes the level that is already the active scene (reached through the menu, say).
  void Attach(const std::string& level);
  // Plays until victory, defeat, leaving the level or `maxSeconds` of frames, and writes the
  // summary line. Without a "play" action (or a player who presses Play itself, see
  // SetPlayerPressesPlay), Play is pressed at time 0. The script's actions
  // come first in a frame, then the player's.
  LevelRunSummary Run(const LevelScript& script, double maxSeconds, const Player& player = {});

  // The same play in steps, for a loop that runs the frames itself (the windowed game):
  // Begin once, then around every frame BeforeFrame and AfterFrame, until ended(); Finish
  // writes the summary line. Run is these steps with a headless driver.
  void Begin(const LevelScript& script, const Player& player = {});
  void BeforeFrame();
  void AfterFrame();
  [[nodiscard]] bool ended() const { return ended_; }
  [[nodiscard]] int frame() const { return frame_; }
  LevelRunSummary Finish();
  // Presses the HUD button with that action ("Menu", "Retry"...); false when none is on the
  // screen.
  bool Press(const std::string& hudAction);
  // A run that only watches a person play (a recording): Play is not pressed for them, and
  // the building tool keeps the person's pointer.
  void SetWatchOnly(bool watch) { watchOnly_ = watch; }
  // Plays the level in Endless: its waves come round again, stronger, until the keep falls
  // (see EndlessWaves). Set before Begin.
  void SetEndless(bool endless) { summary_.endless = endless; }
  // Load plays the level's variant (see LevelVariant). Set before Load; Attach takes the
  // level as it was loaded.
  void SetVariant(bool variant) { variant_ = variant; }
  // The live player presses Play itself, when it has read the start card, as a person does.
  void SetPlayerPressesPlay(bool presses) { playerPlays_ = presses; }
  // The event lines of the player's tower actions, as the run writes them for a script's:
  // `refusal` is the reason word of a refused placement, nullptr for an accepted one.
  void PlaceLine(const std::string& tower, int x, int y, const char* refusal);
  // `branch` is "A" or "B" for an upgrade to a branch, "" for the next level.
  void UpgradeLine(int x, int y, const std::string& to, const std::string& branch = "");
  void RemoveLine(int x, int y, int refund);
  void TargetLine(int x, int y, TargetMode mode);
  // The reason word of the building tool's latest refusal ("outside" when it names none).
  [[nodiscard]] static const char* RefusalOf(const TowerBuilder* builder);

 private:
  // Gives the level's wave factory the Endless waves, once, before its first wave.
  void ApplyEndless();
  void Line(const std::string& kind, const std::string& members);
  void LineAt(double t, std::int64_t frame, const std::string& kind, const std::string& members);
  void Carry(const ScriptAction& action);
  void Watch();
  // The placement tool of the running level, wired to the scripted pointer; nullptr if none.
  TowerBuilder* Builder();
  void StartPlace(const ScriptAction& action);
  void FinishPlace();
  // Queues the mouse's move to a window pixel (with a click for Click) for the frame's start.
  void Point(const ScriptAction& action);
  void ApplyPointer(const ScriptAction& action);
  void StartSelect(const ScriptAction& action);
  void FinishEdit();
  void Fail(const ScriptAction& action, const std::string& why);

  Engine& engine_;           // the run
  std::ostream& out_;        // event lines
  std::ostream& err_;        // diagnostics
  LevelEvents events_;       // set in the engine's context while the run lives
  LevelRunSummary summary_;  // counted as the events come
  std::unordered_map<const GameObject*, int> ids_;  // enemies in play -> their spawn number
  std::string level_;                               // the level being played
  bool ended_ = false;                              // victory, defeat or the level left
  bool defeatPending_ = false;    // written at the end of its frame, after that frame's arrival
  double defeatTime_ = 0;         // the scaled time of the defeat
  std::int64_t defeatFrame_ = 0;  // the frame of the defeat
  double endTime_ = -1;           // the scaled time of the victory or defeat, once there is one
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // our end-of-frame hook's check
  ScriptedPointer pointer_;                                     // the placement tool's pointer
  // A tower action that spans frames: a drag waiting for its drop, or a press on a tower
  // waiting for the edit panel's button.
  struct Pending {
    ScriptAction action;
    TowerButton* button = nullptr;  // for a drag
  };
  std::optional<Pending> pending_;  // the tower action under way, if any
  // Hover and click actions waiting for the start of the frame they act in, when the
  // interface reads the pointer (a window's input clears its edges after our turn).
  std::vector<ScriptAction> pointerActions_;
  LevelScript script_;              // the actions of the run under way
  Player player_;                   // its live player, if any
  std::size_t next_ = 0;            // the script's next action
  int frame_ = 0;                   // the frame about to run, counted from Begin
  bool watchOnly_ = false;          // a person plays: no Play at 0, no scripted pointer
  bool variant_ = false;            // Load asks for the level's variant
  bool playerPlays_ = false;        // the live player presses Play: no Play at 0
};

}  // namespace gk
