// ReplayRecorder: writes what a person does in a level, as a script of the headless runner
// (level_script.h), so the play can be watched again (gridkeep --script FILE) or checked
// headless (gridkeep-sim --script FILE), printing the same event lines:
//
//   # seed 7 level Level1
//   # upgrades archer 10000 wizard 00000 mortar 00000 sorcerer 00000
//   0.0000 play
//   3.2167 place archer 6 9
//   ...
//
// It watches a LevelRun that carries no actions of its own: the HUD buttons' clicks (play,
// pause, resume, retry, menu, next, upgrade, remove; the keys press the same buttons), the
// game speed's changes and the building tool's drags (from a tower button, or a digit key's
// pick dropped by a click; a drag given up is no action), each written at the frame a script's
// action would have to run in to act at the same moment: a click at the frame of the click, a
// key (it acts in the frame's Update, after the physics) at the next one, a drop and an edit
// panel's action one frame earlier (a script's drag and its selection take one frame). The
// window applies input at frame starts, where a script's actions run, so a replay acts at the
// very same point of the same frame (a key's at the next frame's start, which leaves the
// play the same; its line may swap places with a line of the frame's routines). The player's
// tower actions get their event lines here, as a script's get theirs from the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace gk {

class Engine;
class LevelRun;
class Scene;
class TowerUpgrades;

class ReplayRecorder {
 public:
  ReplayRecorder(Engine& engine, LevelRun& run, std::ostream& script);
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  ~ReplayRecorder();

  // The header lines: the seed and level, and the shop's upgrades the level plays with. Once,
  // before the level's first frame.
  void Begin(std::uint64_t seed, const std::string& level, const TowerUpgrades& upgrades,
             bool endless = false, bool variant = false);
  // At every frame's start, right after the interface's pointer pass.
  void AfterInput();
  // At every frame's end, before the run counts the frame: what the edit panel acts on.
  void AfterFrame();
  [[nodiscard]] int actionsWritten() const { return written_; }
  // Writes nothing more: the play is over.
  void Stop() { stopped_ = true; }
  // True once the play is over, or the player left it (Menu, Retry: written as its last line).
  [[nodiscard]] bool stopped() const { return stopped_; }

 private:
  void Bind(Scene& scene);
  void OnHudClick(const std::string& action);
  void Write(int frame, const std::string& action);
  // Writes "speed N" at `frame` when the level's game speed is no longer the one written.
  void WatchSpeed(int frame);

  struct Selected {
    bool any = false;
    int x = 0, y = 0;  // the lowest cell of its footprint
    int refund = 0;    // what Remove pays
    std::string next;  // the template Upgrade puts up; empty at the top level
    std::string branches[2];  // at a fork: the templates of branch A and B
  };

  Engine& engine_;          // the run's engine
  LevelRun& run_;           // the watched run: its frame count and event lines
  std::ostream& script_;    // the recording
  Scene* bound_ = nullptr;  // the scene whose HUD buttons we listen to
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // listeners check we live
  bool dragging_ = false;              // the building tool had a drag at the last look
  std::string dragKind_;               // the kind being dragged
  Selected selected_;                  // the tower the edit panel showed at the last frame's end
  int speed_ = 1;                      // the game speed last written (or found)
  std::function<void()> pendingLine_;  // an edit panel action's event line, due after the pass
  bool stopped_ = false;               // the play is over or the player left it
  int written_ = 0;                    // actions written
  bool midFrame_ = false;              // between the pointer pass and the frame's end
  std::int64_t dropsBefore_ = 0;       // the building tool's drops when the drag began
};

}  // namespace gk
