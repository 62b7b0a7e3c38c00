// VolumeSettings: sliders to the mixer and the store, and back.
#include "game/campaign/volume_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/context.h"
#include "engine/prefs/preference_store.h"

namespace gk {

// Links three sliders and their number texts to the mixer's volumes. Awake binds each slider to
// SetVolume, which passes a change to the mixer, the store and the widgets in turn. OnEnable goes
// the other way, reading the mixer to set the widgets. Both directions end in Show, which does not
// notify, so they cannot set each other off.
void VolumeSettings::Reflect(FieldVisitor& v) {
  GK_FIELD(v, masterSlider);
  GK_FIELD(v, effectsSlider);
  GK_FIELD(v, musicSlider);
  GK_FIELD(v, masterValue);
  GK_FIELD(v, effectsValue);
  GK_FIELD(v, musicValue);
}

// Null for a slider that was not assigned, so callers test the result.
Slider* VolumeSettings::SliderOf(VolumeKind kind) const {
  switch (kind) {
    case VolumeKind::kMaster:
      return masterSlider.get();
    case VolumeKind::kEffects:
      return effectsSlider.get();
    case VolumeKind::kMusic:
      return musicSlider.get();
  }
  return nullptr;
}

Text* VolumeSettings::TextOf(VolumeKind kind) const {
  switch (kind) {
    case VolumeKind::kMaster:
      return masterValue.get();
    case VolumeKind::kEffects:
      return effectsValue.get();
    case VolumeKind::kMusic:
      return musicValue.get();
  }
  return nullptr;
}

void VolumeSettings::Awake() {
  // Scene files bind no listeners: each slider's changes come here.
  for (int i = 0; i < kVolumeKinds; ++i) {
    // The cast needs the kinds to be numbered from 0 without gaps, up to kVolumeKinds - 1.
    const auto kind = static_cast<VolumeKind>(i);
    if (Slider* slider = SliderOf(kind)) {
      // Rounds to the nearest whole volume: 49.6 becomes 50, where a plain cast would give 49.
      slider->onValueChanged.AddListener(
          [this, kind](float value) { SetVolume(kind, static_cast<int>(std::lround(value))); });
    }
  }
}

void VolumeSettings::OnEnable() {
  const AudioMixer& mixer = AudioMixer::Of(context());
  for (int i = 0; i < kVolumeKinds; ++i) {
    const auto kind = static_cast<VolumeKind>(i);
    Show(kind, MixerVolume(mixer, kind));
  }
}

void VolumeSettings::Show(VolumeKind kind, int volume) {
  // A notifying set would call SetVolume again through the listener bound in Awake.
  if (Slider* slider = SliderOf(kind)) slider->SetValueWithoutNotify(static_cast<float>(volume));
  if (Text* text = TextOf(kind)) text->text = std::to_string(volume);
}

void VolumeSettings::SetVolume(VolumeKind kind, int volume) {
  // Clamped first, so mixer, store and slider all get the same value.
  volume = std::clamp(volume, 0, kMaxVolume);
  ApplyVolume(AudioMixer::Of(context()), kind, volume);
  if (auto* store = context().Find<PreferenceStore>()) store->SetInt(VolumeKey(kind), volume);
  Show(kind, volume);
}

}  // namespace gk
