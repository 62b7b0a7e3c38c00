// VolumeSettings: the three volume sliders (master, effects, music; 0 to 100) of a settings
// panel, in the main menu or on a level's pause panel. A slider's change reaches the mixer at
// once and is kept in the preference store; whenever the panel shows, the sliders show what
// the mixer has, so two panels never disagree.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/campaign/player_settings.h"

namespace gk {

class VolumeSettings : public Component {
  GK_COMPONENT(VolumeSettings)

  Ref<Slider> masterSlider;   // 0 .. 100
  Ref<Slider> effectsSlider;  // 0 .. 100
  Ref<Slider> musicSlider;    // 0 .. 100
  Ref<Text> masterValue;      // shows the master volume as a number; may stay empty
  Ref<Text> effectsValue;
  Ref<Text> musicValue;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;

  // Sets one volume as its slider would: mixer, store, slider and number.
  void SetVolume(VolumeKind kind, int volume);

 private:
  [[nodiscard]] Slider* SliderOf(VolumeKind kind) const;
  [[nodiscard]] Text* TextOf(VolumeKind kind) const;
  void Show(VolumeKind kind, int volume);
};

}  // namespace gk
