// Where the game keeps what it stores between runs: $XDG_DATA_HOME/gridkeep/, else
// ~/.local/share/gridkeep/. The programs' --data-dir replaces it.
#pragma once

#include <filesystem>

namespace gk {

// The data folder for the given environment values (either may be null). Relative or empty
// values count as unset, as the XDG rules ask. Empty when neither gives a folder.
[[nodiscard]] std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home);

// The data folder of this process's environment.
[[nodiscard]] std::filesystem::path DefaultDataFolder();

}  // namespace gk
