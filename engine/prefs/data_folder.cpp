// Where the game keeps what it stores between runs.
#include "engine/prefs/data_folder.h"

#include <cstdlib>  // Required for: std::getenv

namespace gk {
namespace {

// An environment value that names an absolute folder.
bool IsUsable(const char* value) {
  return value != nullptr && value[0] != '\0' && std::filesystem::path(value).is_absolute();
}

}  // namespace

std::filesystem::path DataFolderFor(const char* xdgDataHome, const char* home) {
  if (IsUsable(xdgDataHome)) return std::filesystem::path(xdgDataHome) / "gridkeep";
  if (IsUsable(home)) return std::filesystem::path(home) / ".local" / "share" / "gridkeep";
  return {};
}

std::filesystem::path DefaultDataFolder() {
  return DataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace gk
