// PlayChoice: how the player chose to play the level the menu loads: as the campaign has it,
// in Endless (its waves come round again, stronger, until the keep falls), or as its variant
// (its harder second way to play, see LevelVariant). The level selection sets it before the
// load; the level's variant and the window's recording of the play (ReplayKeeper) read it when
// the level wakes, and a Retry keeps it.
#pragma once

#include <string>

#include "engine/core/context.h"

namespace gk {

struct PlayChoice {
  std::string endlessLevel;  // the level to play in Endless; "" for none
  std::string variantLevel;  // the level whose variant to play; "" for none

  [[nodiscard]] bool IsEndless(const std::string& level) const {
    return !level.empty() && level == endlessLevel;
  }
  [[nodiscard]] bool IsVariant(const std::string& level) const {
    return !level.empty() && level == variantLevel;
  }
  // The run's choice, made on first use.
  static PlayChoice& Of(Context& context) {
    if (auto* choice = context.Find<PlayChoice>()) return *choice;
    return context.Own<PlayChoice>();
  }
};

}  // namespace gk
