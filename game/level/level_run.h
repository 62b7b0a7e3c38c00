// LevelRun: one headless play of a level at full speed with a fixed frame time, carrying out
// a script's timed actions through the HUD's buttons as a player would, and writing what
// happens as event lines, one JSON object a line, ending with a summary line:
//   {"t":12.340,"frame":741,"event":"spawn","id":3,"enemy":"Goblin","x":4.123,"z":9.000}
//   {"event":"summary","result":"defeat","stars":0,"t":...,"spawned":9,"killed":0,...}
// Diagnostics (an action that found no button to press) go to the error stream.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>

#include "engine/app/engine.h"
#include "game/level/level_events.h"
#include "game/level/level_script.h"

namespace gk {

struct LevelRunSummary {
  std::string result = "unfinished";  // "victory", "defeat" or "unfinished"
  int stars = 0;
  double t = 0;  // scaled game time at the end
  int spawned = 0;
  int killed = 0;
  int arrived = 0;
  int coins = 0;
  int failedActions = 0;  // script actions that could not be carried out
};

class LevelRun {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60;

  // REQUIRES: `engine` has the level's scene source and its components registered.
  LevelRun(Engine& engine, std::ostream& out, std::ostream& err);
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;
  ~LevelRun();

  // Loads the level; the message when it does not load ("" when it did).
  [[nodiscard]] std::string Load(const std::string& level);
  // Plays until victory, defeat, leaving the level or `maxSeconds` of frames, and writes the
  // summary line. Without a "play" action, Play is pressed at time 0.
  LevelRunSummary Run(const LevelScript& script, double maxSeconds);

 private:
  void Line(const std::string& kind, const std::string& members);
  void Carry(const ScriptAction& action);
  bool Press(const std::string& hudAction);
  void Watch();

  Engine& engine_;      // the run
  std::ostream& out_;   // event lines
  std::ostream& err_;   // diagnostics
  LevelEvents events_;  // set in the engine's context while the run lives
  LevelRunSummary summary_;
  std::unordered_map<const GameObject*, int> ids_;  // enemies in play -> their spawn number
  std::string level_;        // the level being played
  bool ended_ = false;       // victory, defeat or the level left
  bool defeatPending_ = false;  // written at the end of its frame, after that frame's arrival
  std::size_t hook_ = 0;        // this run's entry in the engine's end-of-frame work
};

}  // namespace gk
