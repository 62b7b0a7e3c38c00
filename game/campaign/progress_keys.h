// The fixed keys of the preference store that the campaign uses, and the one check every
// campaign component makes before it touches the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk {

class Context;
class PreferenceStore;

inline constexpr const char* kStarsKey = "stars";
inline constexpr const char* kArcherUpgradesKey = "archerUpgrades";
inline constexpr const char* kWizardUpgradesKey = "wizardUpgrades";
inline constexpr const char* kMortarUpgradesKey = "mortarUpgrades";
inline constexpr const char* kSorcererUpgradesKey = "sorcererUpgrades";

// The best wave reached in Endless on a level is kept under "endless:LEVEL".
inline constexpr const char* kEndlessKeyPrefix = "endless:";
[[nodiscard]] std::string EndlessBestKey(const std::string& level);
// The best wave reached in Endless on `level` (0: never played in Endless; a stored number
// below 0 reads as 0).
[[nodiscard]] int EndlessBestWave(const PreferenceStore& store, const std::string& level);
// Keeps `wave` as the level's best if it beats the stored one; a poorer run lowers nothing.
// Returns the best after it.
int RecordEndlessWave(PreferenceStore& store, const std::string& level, int wave);

// A level's variant star, won by winning its variant once, is kept under "variant:LEVEL" as 1.
inline constexpr const char* kVariantKeyPrefix = "variant:";
[[nodiscard]] std::string VariantStarKey(const std::string& level);
// True once the variant of `level` has been won (a stored 1; anything else reads as not won).
[[nodiscard]] bool HasVariantStar(const PreferenceStore& store, const std::string& level);
// Keeps the variant star of `level`; true when it is new (the store did not hold it yet).
bool RecordVariantStar(PreferenceStore& store, const std::string& level);
// Adds `stars` (0 or more) to the star wallet, held to the int range; a wallet stored as
// text counts as 0, as the menu reads it.
void AddToWallet(PreferenceStore& store, int stars);

// Level ids share the key space with the fixed keys (the wallet, the upgrade records, the
// quality level and the volumes), so a level may not be named like one (nor start like the
// Endless or variant keys).
[[nodiscard]] bool IsReservedProgressKey(std::string_view key);

// "" when no scene of the list is named like a fixed key; else which one is, for a message
// that names the list's file before it.
[[nodiscard]] std::string ReservedSceneNameProblem(const std::vector<std::string>& scenes);

// The run's store, or nullptr with one line on stderr naming what goes unsaved (`what`).
[[nodiscard]] PreferenceStore* ProgressStore(const Context& context, const std::string& what);

}  // namespace gk
