// EndlessWaves: the waves of a level played in Endless. Once the level's own waves have run,
// they come round again, and every wave after them is built here when the one before it has
// spawned its last enemy, so there is always a wave to come and the level is never won.
//
// How a wave grows: wave n (counted from 0) is the level's wave n mod W (W waves), in round
// r = n / W. Each of its groups has ceil(amount * (1 + kCountPerRound * r)) enemies, each with
// kHealthPerRound^r times its template's health. The level's own waves (round 0) are unchanged.
//
// How a wave answers the defence: from round 1 on, a wave gets one more group, of
// ceil(kAnswerShare * its enemy count) enemies, of the level's enemy kind that suits the tower
// kind which has dealt the most damage so far: against archers (arrows hit physically) the kind
// best armoured against physical damage, against wizards and sorcerers the kind best
// armoured against magic, against mortars (their shells hit crowds) the fastest kind, which
// spreads out soonest. No damage dealt yet: no extra group. Ties go to the kind met first.
#pragma once

#include <string>
#include <vector>

#include "game/level/wave.h"

namespace gk {

class EndlessWaves {
 public:
  static constexpr float kHealthPerRound = 1.25f;  // health multiplier per round
  static constexpr float kCountPerRound = 0.2f;    // extra enemies per group per round
  static constexpr float kAnswerShare = 0.3f;      // the answering group, per enemy of the wave

  // Damage dealt so far by one tower kind ("archer", "wizard", "mortar", "sorcerer").
  struct Damage {
    std::string kind;
    double damage = 0;
  };

  // Keeps the level's waves as loaded. REQUIRES: at least one wave with a group.
  explicit EndlessWaves(std::vector<Wave> levelWaves);

  // Wave `index` (0-based, from the level's first), answering `dealt`.
  [[nodiscard]] Wave Make(int index, const std::vector<Damage>& dealt) const;
  // The tower kind the next wave answers: the one with the most damage, "" when none dealt any.
  [[nodiscard]] static std::string LeadingKind(const std::vector<Damage>& dealt);

 private:
  std::vector<Wave> level_;  // the level's waves, unspent
};

}  // namespace gk
