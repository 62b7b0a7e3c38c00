// TargetMode: the words and the cycle of the targeting modes.
#include "game/towers/target_mode.h"

#include <array>

namespace gk {

namespace {
// Turns targeting modes into words and labels and back, and steps through them, all from one table
// indexed by the enum's value.
struct Names {
  const char* word;
  const char* label;
};
// The rows must stand in the order of the enumerators, because a mode's value is its row number.
constexpr std::array<Names, 4> kNames{{{"closest", "Closest"},
                                       {"first", "First"},
                                       {"strongest", "Strongest"},
                                       {"weakest", "Weakest"}}};
}  // namespace

const char* TargetModeWord(TargetMode mode) { return kNames[static_cast<int>(mode)].word; }

const char* TargetModeLabel(TargetMode mode) { return kNames[static_cast<int>(mode)].label; }

std::optional<TargetMode> ParseTargetMode(std::string_view word) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (word == kNames[i].word) return static_cast<TargetMode>(i);
  }
  return std::nullopt;
}

TargetMode NextTargetMode(TargetMode mode) {
  // From Weakest, (3 + 1) % 4 gives 0, so the cycle starts again at Closest.
  return static_cast<TargetMode>((static_cast<int>(mode) + 1) % static_cast<int>(kNames.size()));
}

}  // namespace gk
