// The fixed keys of the preference store that the campaign uses, and the one check every
// campaign component makes before it touches the store.
#pragma once

#include <string>
#include <string_view>

namespace gk {

class Context;
class PreferenceStore;

inline constexpr const char* kStarsKey = "stars";
inline constexpr const char* kArcherUpgradesKey = "archerUpgrades";
inline constexpr const char* kWizardUpgradesKey = "wizardUpgrades";
inline constexpr const char* kMortarUpgradesKey = "mortarUpgrades";
inline constexpr const char* kSorcererUpgradesKey = "sorcererUpgrades";

// Level ids share the key space with the fixed keys, so a level may not be named like one.
[[nodiscard]] bool IsReservedProgressKey(std::string_view key);

// The run's store, or nullptr with one line on stderr naming what goes unsaved (`what`).
[[nodiscard]] PreferenceStore* ProgressStore(const Context& context, const std::string& what);

}  // namespace gk
