// WaveCard: the words of the HUD's wave card, from the waves as they stand: where the level
// is ("Wave 3 of 6"), what of the running wave is still to come and still walking, and the
// label of the preview row, which names the wave after the running one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/level/wave.h"

namespace gk {

struct WaveCard {
  // Enemies of a wave not yet spawned (its groups count down as they spawn).
  [[nodiscard]] static int ToCome(const Wave& wave);
  // "Wave 3 of 6 · 4 to come · 3 walking"; the last wave reads "Final wave · ...", and
  // before the first wave "6 waves · build before the first". `wave` counts from 0.
  // In Endless (`endlessBest` 0 or more: the level's best wave there before this play) there
  // is no last wave: "Wave 12 · best 9 · 4 to come · 3 walking".
  [[nodiscard]] static std::string Status(bool started, int wave, int total, int toCome,
                                          int walking, int endlessBest = kNotEndless);
  // What heads the preview row: "Next:" while a wave follows, "No more waves after this
  // one" on the last; in Endless, before the next wave is made, that it will be.
  [[nodiscard]] static std::string PreviewLabel(bool started, int wave, int total,
                                                bool endless = false);
  // The wave counter of a play in Endless: "Wave 12 · best 9" ("Wave 1" with no best yet).
  [[nodiscard]] static std::string EndlessTitle(int wave, int best);

  static constexpr int kNotEndless = -1;
};

}  // namespace gk
