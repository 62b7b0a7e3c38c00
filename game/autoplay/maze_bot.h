// MazeBot: the "maze" player. It plays at the paced player's pace and from its seat, builds
// archers only, and drops each where it lengthens the enemies' walk the most without closing
// it: the maze a player of the genre builds. Where no spot lengthens the walk any more it
// builds where the paced player would, beside the roads.
#pragma once

#include <optional>
#include <utility>

#include "game/autoplay/bot.h"

namespace gk {

class MazeBot final : public PacedBot {
 public:
  static constexpr int kSampleEvery = 30;  // degrees of the spawn arc between two sampled routes

  MazeBot() : PacedBot({"archer"}) {}

 protected:
  [[nodiscard]] std::optional<std::pair<int, int>> Spot(Scene& scene, float range) const override;
};

}  // namespace gk
