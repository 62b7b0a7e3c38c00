// The player's settings in the preference store: the graphics quality level chosen in the menu
// and the sound volumes. They are read once at start, before the first frame, and written when
// the player changes them. A stored value that is out of range or of the wrong kind is reported
// once and ignored (the store keeps it until the player chooses again).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gk {

class AudioMixer;
class PreferenceStore;

inline constexpr const char* kQualityKey = "quality";  // the engine quality level, 0 .. 6

// What the store says about the quality level to start at.
struct StoredQuality {
  std::optional<int> level;  // a level that exists, when one was stored
  std::string problem;       // why a stored value was ignored; empty when none was
};

[[nodiscard]] StoredQuality ReadStoredQuality(const PreferenceStore& store);
// Keeps `level` as the player's choice.
void StoreQuality(PreferenceStore& store, int level);

// The three volumes, 0 .. 100 each, as the sliders show them.
enum class VolumeKind { kMaster = 0, kEffects = 1, kMusic = 2 };
inline constexpr int kVolumeKinds = 3;
inline constexpr int kMaxVolume = 100;
// The store's key of each volume: "masterVolume", "effectsVolume", "musicVolume".
[[nodiscard]] const char* VolumeKey(VolumeKind kind);
// The volume before the player sets one.
[[nodiscard]] int DefaultVolume(VolumeKind kind);

struct StoredVolumes {
  int volume[kVolumeKinds] = {kMaxVolume, kMaxVolume, kMaxVolume};  // by VolumeKind
  std::vector<std::string> problems;  // stored values ignored, and why
};
[[nodiscard]] StoredVolumes ReadStoredVolumes(const PreferenceStore& store);

// Sets one volume (0 .. 100, brought within) in the mixer: master, or a group's.
void ApplyVolume(AudioMixer& mixer, VolumeKind kind, int volume);
// The mixer's volume of that kind, 0 .. 100.
[[nodiscard]] int MixerVolume(const AudioMixer& mixer, VolumeKind kind);

}  // namespace gk
