// TargetMode: how a tower picks its next target among the enemies in its range. The player
// sets it per tower from the edit panel (or the T key); scripts and replays name it by word.
#pragma once

#include <optional>
#include <string_view>

namespace gk {

enum class TargetMode {
  Closest = 0,    // the nearest to the tower (the default)
  First = 1,      // the one with the shortest walk left to the keep
  Strongest = 2,  // the one with the most health
  Weakest = 3,    // the one with the least health
};

// "closest", "first", "strongest", "weakest": the words of scripts and event lines.
[[nodiscard]] const char* TargetModeWord(TargetMode mode);
// "Closest", "First", ...: the edit panel's.
[[nodiscard]] const char* TargetModeLabel(TargetMode mode);
[[nodiscard]] std::optional<TargetMode> ParseTargetMode(std::string_view word);
// The mode after `mode` in the edit panel's cycle.
[[nodiscard]] TargetMode NextTargetMode(TargetMode mode);

}  // namespace gk
