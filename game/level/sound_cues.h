// SoundCues: the sounds of what happens to the whole level or menu rather than to one unit: a
// wave setting out, coins earned, the main tower struck, victory, defeat, and a click for
// every button of the scene. One object per scene carries it (the levels take it with their
// shared interface, the main menu has its own) with a child AudioSource per cue; the game's
// components ask for a cue through Play and nothing sounds when a scene has none.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace gk {

class SoundCues : public Component {
  GK_COMPONENT(SoundCues)

  enum class Cue { kWave, kCoins, kKeepHit, kVictory, kDefeat, kClick };

  // The scene's instance, published when the component is created.
  static thread_local Ref<SoundCues> current;

  Ref<AudioSource> wave;     // a wave sets out
  Ref<AudioSource> coins;    // coins earned (a kill, a refund)
  Ref<AudioSource> keepHit;  // the main tower takes damage
  Ref<AudioSource> victory;  // the level is won
  Ref<AudioSource> defeat;   // the level is lost
  Ref<AudioSource> click;    // any button pressed

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  // Adds the click to every button of the scene.
  void Start() override;

  // Plays the cue on the scene's SoundCues, if it has one and the cue has a sound.
  static void Play(Cue cue);
  // The source of a cue; nullptr when it has none.
  [[nodiscard]] AudioSource* SourceOf(Cue cue) const;
};

inline thread_local Ref<SoundCues> SoundCues::current;

}  // namespace gk
