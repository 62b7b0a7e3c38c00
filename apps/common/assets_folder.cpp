/*
 * Builds an ordered list of possible assets folders and picks the first that holds the scene list.
 * ThisProgram gathers the process's paths and environment into a plain struct, AssetsCandidates
 * turns that into paths without touching the disk, and FindAssetsFolder probes them in turn. Order
 * is priority.
 */
#include "apps/common/assets_folder.h"

#include <cstdlib>
#include <string_view>

namespace gk::options {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // getenv gives null for an unset variable, which std::string must not be built from; unset and
  // empty thus look alike.
  return value ? value : "";
}

// An XDG folder counts only when absolute.
void AddDataFolder(std::vector<fs::path>& out, const fs::path& folder) {
  if (folder.is_absolute()) out.push_back(folder / "gridkeep");
}

}  // namespace

std::vector<fs::path> AssetsCandidates(const AssetsSearchFrom& from) {
  std::vector<fs::path> out;
  const fs::path& exe = from.programFolder;
  if (!exe.empty()) {
    out.push_back(exe / "assets");
    out.push_back(exe / ".." / ".." / "assets");
    out.push_back(exe / ".." / "assets");
  }
  if (!from.workingFolder.empty()) out.push_back(from.workingFolder / "assets");
  if (!exe.empty()) out.push_back(exe / ".." / "share" / "gridkeep");
  // Tested here as well as in AddDataFolder, so that a relative value falls back to the home
  // folder instead of just being dropped.
  if (!from.dataHome.empty() && fs::path(from.dataHome).is_absolute()) {
    AddDataFolder(out, from.dataHome);
  } else if (!from.home.empty()) {
    AddDataFolder(out, fs::path(from.home) / ".local" / "share");
  }
  std::string_view dirs = from.dataDirs;
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  // "/a::/b" yields "/a", an empty entry that AddDataFolder drops as not absolute, then "/b";
  // without a colon, substr takes the whole rest and the loop ends.
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    AddDataFolder(out, fs::path(dirs.substr(0, colon)));
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
  }
  return out;
}

std::string FindAssetsFolder(const AssetsSearchFrom& from) {
  for (const fs::path& c : AssetsCandidates(from)) {
    std::error_code ec;
    // With ec, an unreadable candidate counts as a miss instead of throwing.
    if (fs::is_regular_file(c / "scenes" / "scenes.json", ec)) {
      const fs::path found = fs::weakly_canonical(c, ec);
      return (ec ? c : found).string();
    }
  }
  return {};
}

AssetsSearchFrom ThisProgram() {
  AssetsSearchFrom from;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // On failure programFolder stays empty, and AssetsCandidates skips the program's folders.
  if (!ec) from.programFolder = exe.parent_path();
  from.workingFolder = fs::current_path(ec);
  from.dataHome = Env("XDG_DATA_HOME");
  from.dataDirs = Env("XDG_DATA_DIRS");
  from.home = Env("HOME");
  return from;
}

std::string AssetsSearchedWhere() {
  return "no assets (scenes/scenes.json) found next to the program, one or two folders up, in "
         "the working folder, in the program's ../share/gridkeep or in gridkeep/ under the XDG "
         "data folders; name the folder with --assets";
}

}  // namespace gk::options
