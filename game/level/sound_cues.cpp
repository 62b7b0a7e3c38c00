// SoundCues: cues by name of event, and the click on every button.
#include "game/level/sound_cues.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace gk {

void SoundCues::Reflect(FieldVisitor& v) {
  GK_FIELD(v, wave);
  GK_FIELD(v, coins);
  GK_FIELD(v, keepHit);
  GK_FIELD(v, victory);
  GK_FIELD(v, defeat);
  GK_FIELD(v, click);
}

void SoundCues::Awake() { current = this; }

void SoundCues::Start() {
  if (!click) return;
  // Buttons of the scene's files and templates exist by now; the listener holds a Ref, so a
  // button outliving these cues (none does today) stays silent instead of reaching a gone one.
  const Ref<SoundCues> self(this);
  for (Button* button : scene().FindObjectsOfType<Button>()) {
    button->onClick.AddListener([self] {
      if (self) self->Play(Cue::kClick);
    });
  }
}

AudioSource* SoundCues::SourceOf(Cue cue) const {
  switch (cue) {
    case Cue::kWave:
      return wave.get();
    case Cue::kCoins:
      return coins.get();
    case Cue::kKeepHit:
      return keepHit.get();
    case Cue::kVictory:
      return victory.get();
    case Cue::kDefeat:
      return defeat.get();
    case Cue::kClick:
      return click.get();
  }
  return nullptr;
}

void SoundCues::Play(Cue cue) {
  SoundCues* cues = current.get();
  if (!cues || cues->destroyed()) return;
  // A cue that comes again while it sounds (coins of two kills) starts over.
  if (AudioSource* source = cues->SourceOf(cue)) source->Play();
}

}  // namespace gk
