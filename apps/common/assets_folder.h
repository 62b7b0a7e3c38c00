// Where the programs find their assets: a folder holding scenes/scenes.json and templates/.
// In order: next to the program, two folders up (a build tree: build-*/apps/PROGRAM), one
// folder up, the working folder, the program's prefix (PREFIX/bin/PROGRAM finds
// PREFIX/share/gridkeep, wherever the prefix was installed or unpacked), then the XDG data
// folders ($XDG_DATA_HOME, else ~/.local/share; then each of $XDG_DATA_DIRS, else
// /usr/local/share:/usr/share), each with gridkeep/ under it. --assets DIR names another.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gk::options {

// What the search reads from outside; empty members are unset (an empty or relative XDG
// folder is ignored, as the XDG base directory rules say).
struct AssetsSearchFrom {
  std::filesystem::path programFolder;  // the folder of the running program, if known
  std::filesystem::path workingFolder;
  std::string dataHome;  // $XDG_DATA_HOME
  std::string dataDirs;  // $XDG_DATA_DIRS, ':'-separated
  std::string home;      // $HOME
};

// The folders looked at, in order.
[[nodiscard]] std::vector<std::filesystem::path> AssetsCandidates(const AssetsSearchFrom& from);
// The first candidate holding scenes/scenes.json, made canonical; empty when none does.
[[nodiscard]] std::string FindAssetsFolder(const AssetsSearchFrom& from);
// The same for this process: its program's folder, working folder and environment.
[[nodiscard]] AssetsSearchFrom ThisProgram();
// For the message when nothing was found: where the programs looked, in words.
[[nodiscard]] std::string AssetsSearchedWhere();

}  // namespace gk::options
