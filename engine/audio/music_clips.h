// MusicClips: the game's two music loops, synthesized in code like the other sounds (soft pads
// and plucked notes, no sound files), the same on every run. Each loops without a seam: notes
// that ring past the end carry on from the start.
//   "MenuMusic"    the campaign map: a calm major progression, 16 s
//   "BattleMusic"  a level in play: a driving minor progression with a pulse, 12 s
#pragma once

#include "engine/audio/audio_clip.h"

namespace gk {

inline constexpr const char* kMenuMusic = "MenuMusic";
inline constexpr const char* kBattleMusic = "BattleMusic";

[[nodiscard]] AudioClip MakeMenuMusic();
[[nodiscard]] AudioClip MakeBattleMusic();

}  // namespace gk
