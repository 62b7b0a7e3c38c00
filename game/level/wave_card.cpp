// WaveCard: the wave card's lines.
#include "game/level/wave_card.h"

#include <algorithm>

namespace gk {

int WaveCard::ToCome(const Wave& wave) {
  int n = 0;
  // The clamp keeps a negative amount from cancelling other groups: 5, -1 and 3 give 8, not 7. An
  // empty list gives 0.
  for (const EnemyWave& group : wave.enemyList) n += std::max(group.amount, 0);
  return n;
}

std::string WaveCard::EndlessTitle(int wave, int best) {
  std::string s = "Wave " + std::to_string(wave + 1);
  // \xC2\xB7 is the middle dot in UTF-8. The space after it matters: a hex escape takes in every
  // hex digit that follows, so "best" set directly against it would lose its "be".
  if (best > 0) s += " \xC2\xB7 best " + std::to_string(best);
  return s;
}

std::string WaveCard::Status(bool started, int wave, int total, int toCome, int walking,
                             int endlessBest) {
  // Tested before the rest because Endless ignores `total`. A best of 0 still counts as Endless;
  // only kNotEndless falls through.
  if (endlessBest != kNotEndless) {
    if (!started) return "Endless \xC2\xB7 build before the first wave";
    return EndlessTitle(wave, endlessBest) + " \xC2\xB7 " + std::to_string(toCome) +
           " to come \xC2\xB7 " + std::to_string(walking) + " walking";
  }
  if (!started) {
    return std::to_string(total) + (total == 1 ? " wave" : " waves") +
           " \xC2\xB7 build before the first";
  }
  // With `total` 6, index 5 is final and index 4 reads "Wave 5 of 6".
  std::string s = wave + 1 >= total ? std::string("Final wave")
                                    : "Wave " + std::to_string(wave + 1) + " of " +
                                          std::to_string(total);
  s += " \xC2\xB7 " + std::to_string(toCome) + " to come \xC2\xB7 " + std::to_string(walking) +
       " walking";
  return s;
}

std::string WaveCard::PreviewLabel(bool started, int wave, int total, bool endless) {
  // Before the start the first wave is itself still ahead, so even a one-wave level gets "Next:".
  if (started && wave + 1 >= total) {
    // Endless makes the next wave when this one has all come out, from the defence it meets.
    return endless ? "Next: made to answer your towers once this wave is out"
                   : "No more waves after this one";
  }
  return "Next:";
}

}  // namespace gk
