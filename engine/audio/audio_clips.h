// AudioClips: the run's sounds by name. The game's sounds are synthesized in code when the
// library is made (no sound files): short mono clips at kSampleRate, the same on every run.
//   "BowTwang"        archer's shot: a plucked string
//   "FireballWhoosh"  wizard's shot: swelling filtered noise
//   "MortarThump"     mortar's shot: a low falling thud
//   "PotionPop"       sorcerer's bottle: a quick rising pop
//   "CoinDing"        coins: a bright two-partial bell
//   "Click"           user-interface click
//   "VictoryJingle"   level won: a rising major arpeggio
//   "DefeatTone"      level lost: a falling minor tone
//   "MillCreak"       ambient mill: a slow wooden creak (made to loop)
//   "HitThud"         a projectile striking: a short dull knock
//   "EnemyDeath"      an enemy falling: a falling groan in a puff of dust
//   "KeepHit"         the main tower struck: a low boom with rattling rubble
//   "WaveHorn"        a wave setting out: two horn calls
//   "WingFlap"        a flier's wings: two soft beats of low rushing air (made to loop)
//   "HammerClang"     a sapper's blow on a tower: a dull knock under clashing iron partials
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace gk {

class Context;

class AudioClips {
 public:
  static constexpr int kSampleRate = 44100;

  // Makes the game's sounds.
  AudioClips();

  // The run's clips: the ones in the context, else a new library put there.
  static AudioClips& Of(Context& context);

  // The clip of that name, or nullptr.
  [[nodiscard]] std::shared_ptr<const AudioClip> Find(const std::string& name) const;
  // Adds or replaces a clip under its name.
  void Add(AudioClip clip);
  [[nodiscard]] std::vector<std::string> names() const;

 private:
  std::map<std::string, std::shared_ptr<const AudioClip>> clips_;  // by name
};

}  // namespace gk
