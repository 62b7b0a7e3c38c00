// The game's shipped assets for the benchmarks: the folder next to the build tree, or the one
// $GK_ASSETS names (to run two builds on the same files).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gk::bench {

inline std::string AssetsFolder() {
  if (const char* env = std::getenv("GK_ASSETS")) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path() / ".." / ".." / "assets").string();
}

}  // namespace gk::bench
