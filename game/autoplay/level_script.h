// LevelScript: the timed player actions of a headless run, one a line:
//
//   # comment
//   0     play
//   12.5  pause
//   15    resume
//   20    place archer 6 9      (tower kind archer|wizard|mortar|sorcerer, cell X Y)
//   30    upgrade 6 9
//   35    upgrade 6 9 A         (at a tower's last level: the branch, A or B)
//   40    remove 6 9
//   42    undo                  (takes back the latest placement or upgrade, before the first enemy)
//   50    retry                 (or menu)
//   55    select 6 9            (press the tower covering cell X Y: its edit panel opens)
//   60    hover 400 672         (the mouse to a window pixel, from the top-left corner)
//   61    click 640 520         (the mouse there, and a click of its left button)
//
// The time counts seconds since the level started, in fixed frames of 1/60 s, paused or not.
// A bad line is refused with its line number before anything runs. A first line
//   # seed N level NAME            (or, for a play in Endless:  # seed N level NAME endless;
//                                   for a play of the level's variant:  ... level NAME variant)
// (as a recording starts) gives the run's seed and level, for when the options do not, and a
// second line after it
//   # upgrades archer 11000 wizard 00000 mortar 10000 sorcerer 00000
// the shop's upgrades the level was played with (1 for each bought, upgrade 1 first), which
// then stand in for the store's. Any line that begins "# seed" or "# upgrades" is such a
// header: one that does not read whole, or stands elsewhere than first or second, is refused.
// Files are read line by line: a line of more than 1 KiB or a file of more than 4 MiB is
// refused, and outside text in messages is quoted short and escaped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/towers/target_mode.h"
#include "game/towers/tower_upgrades.h"

namespace gk {

struct ScriptAction {
  enum class Kind {
    Play, Pause, Resume, Place, Upgrade, Remove, Menu, Retry, Speed, Next, Target, Undo,
    Select, Hover, Click
  };

  int line = 0;     // in the script file, from 1
  double time = 0;  // seconds since the level started
  int frame = 0;    // the frame (counted from 0 at the level's start) the action runs in
  Kind kind = Kind::Play;
  std::string tower;  // for Place: the tower kind
  int x = 0;          // for Place, Upgrade, Remove, Target, Select: the cell; for Hover and
  int y = 0;          // Click: the window pixel, from the top-left corner
  int speed = 1;  // for Speed: 1, 2 or 4 engine frames per shown frame
  TargetMode target = TargetMode::Closest;  // for Target: the tower's targeting
  int branch = -1;  // for Upgrade at a fork: 0 for branch A, 1 for B; -1 for the next level
};

struct LevelScript {
  std::vector<ScriptAction> actions;      // in time order (lines of one time in file order)
  std::string error;                      // empty when the whole script is good
  std::optional<std::uint64_t> seed;      // from a first line "# seed N level NAME"
  std::string level;                      // from that line; empty without one
  bool endless = false;                   // that line ends in "endless": a play in Endless
  bool variant = false;                   // that line ends in "variant": the level's variant
  std::optional<TowerUpgrades> upgrades;  // from the line after it, if there is one

  // Parses a script's text; `file` labels the messages ("run.txt line 3: ...").
  [[nodiscard]] static LevelScript Parse(const std::string& text, const std::string& file);
  // Reads and parses the script file at `path`; a file that cannot be read is an error too.
  [[nodiscard]] static LevelScript Read(const std::string& path);
  // True when some action presses Play.
  [[nodiscard]] bool HasPlay() const;
};

// The first line of a recording: "# seed N level NAME", with " endless" for a play in Endless
// or " variant" for a play of the level's variant.
[[nodiscard]] std::string ScriptHeader(std::uint64_t seed, const std::string& level,
                                       bool endless = false, bool variant = false);

// The second line of a recording: "# upgrades archer 11000 wizard 00000 ...".
[[nodiscard]] std::string ScriptUpgradesLine(const TowerUpgrades& upgrades);

// The words of the actions, as scripts write them.
[[nodiscard]] const char* ActionName(ScriptAction::Kind kind);

}  // namespace gk
