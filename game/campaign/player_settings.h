// The player's settings in the preference store: the graphics quality level chosen in the menu
// and the sound volumes. They are read once at start, before the first frame, and written when
// the player changes them. A stored value that is out of range or of the wrong kind is reported
// once and ignored (the store keeps it until the player chooses again).
#pragma once

#include <optional>
#include <string>

namespace gk {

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

}  // namespace gk
