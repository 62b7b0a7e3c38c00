// The player's settings: reading and checking them, and keeping a new choice.
#include "game/campaign/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/app/quality.h"
#include "engine/audio/audio_mixer.h"
#include "engine/prefs/preference_store.h"

namespace gk {

// Translates between the store's integers, the 0..100 volume scale and the mixer's fractions. The
// two reading functions check each stored value and either take it or describe it in a problem
// text, leaving the level unset or the volume at its default. Nothing is printed or applied while
// reading; that is left to the caller, with ApplyVolume as the way into the mixer. No state is
// held here, since the store and the mixer are passed in.
StoredQuality ReadStoredQuality(const PreferenceStore& store) {
  StoredQuality out;
  if (!store.HasKey(kQualityKey)) return out;
  // GetInt answers the fallback for a text; two fallbacks tell a text from a number.
  const int a = store.GetInt(kQualityKey, -1);
  const int b = store.GetInt(kQualityKey, -2);
  // A stored 3 answers 3 twice, while a text answers -1 and then -2. A stored -1 answers -1 twice,
  // so it passes here and fails the level check below.
  if (a != b) {
    out.problem = "stored quality \"" + store.GetString(kQualityKey) +
                  "\" is not a level number 0.." + std::to_string(Quality::kLevelCount - 1) +
                  "; ignored";
    return out;
  }
  if (!Quality::IsLevel(a)) {
    out.problem = "stored quality " + std::to_string(a) + " is not a level 0.." +
                  std::to_string(Quality::kLevelCount - 1) + "; ignored";
    return out;
  }
  out.level = a;
  return out;
}

void StoreQuality(PreferenceStore& store, int level) {
  // A number that is no level is dropped, and the earlier choice stays stored.
  if (Quality::IsLevel(level)) store.SetInt(kQualityKey, level);
}

const char* VolumeKey(VolumeKind kind) {
  switch (kind) {
    case VolumeKind::kMaster:
      return "masterVolume";
    case VolumeKind::kEffects:
      return "effectsVolume";
    case VolumeKind::kMusic:
      return "musicVolume";
  }
  // Reached only by a value outside the enum.
  return "masterVolume";
}

int DefaultVolume(VolumeKind kind) { return kind == VolumeKind::kMusic ? 70 : kMaxVolume; }

StoredVolumes ReadStoredVolumes(const PreferenceStore& store) {
  StoredVolumes out;
  // The index serves as both the enum value and the array slot, so the kinds must stay numbered
  // from 0 without gaps.
  for (int i = 0; i < kVolumeKinds; ++i) {
    const auto kind = static_cast<VolumeKind>(i);
    const char* key = VolumeKey(kind);
    // Set first, so a missing or rejected value leaves the default in place.
    out.volume[i] = DefaultVolume(kind);
    if (!store.HasKey(key)) continue;
    const int a = store.GetInt(key, -1);
    const int b = store.GetInt(key, -2);
    // The same two-fallback test as for the quality level: differing answers mean a text.
    if (a != b) {
      out.problems.push_back(std::string("stored ") + key + " \"" + store.GetString(key) +
                             "\" is not a number 0..100; ignored");
    } else if (a < 0 || a > kMaxVolume) {
      out.problems.push_back(std::string("stored ") + key + " " + std::to_string(a) +
                             " is not within 0..100; ignored");
    } else {
      out.volume[i] = a;
    }
  }
  return out;
}

void ApplyVolume(AudioMixer& mixer, VolumeKind kind, int volume) {
  // The cast comes before the division, which in integers would turn 70 / 100 into 0 instead of
  // 0.7.
  const float fraction = static_cast<float>(std::clamp(volume, 0, kMaxVolume)) / kMaxVolume;
  switch (kind) {
    case VolumeKind::kMaster:
      return mixer.SetMasterVolume(fraction);
    case VolumeKind::kEffects:
      return mixer.SetGroupVolume(AudioGroup::kEffects, fraction);
    case VolumeKind::kMusic:
      return mixer.SetGroupVolume(AudioGroup::kMusic, fraction);
  }
}

int MixerVolume(const AudioMixer& mixer, VolumeKind kind) {
  float fraction = 0;
  switch (kind) {
    case VolumeKind::kMaster:
      fraction = mixer.masterVolume();
      break;
    case VolumeKind::kEffects:
      fraction = mixer.groupVolume(AudioGroup::kEffects);
      break;
    case VolumeKind::kMusic:
      fraction = mixer.groupVolume(AudioGroup::kMusic);
      break;
  }
  // Rounds because a fraction such as 0.7 has no exact float: the product may fall just short of
  // the whole number, and truncating would then answer one less.
  return std::clamp(static_cast<int>(std::lround(fraction * kMaxVolume)), 0, kMaxVolume);
}

}  // namespace gk
