// Fuzz target: the preference store opening a damaged prefs.db. The bytes are the file; the
// store must open it or set it aside with a message, run on, and write and read back a key.
#include <stdlib.h>  // Required for: mkdtemp

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/preference_store.h"
#include "fuzz/fuzz_target.h"

namespace {
namespace fs = std::filesystem;

// The data folder of every input, removed when the run ends.
struct Folder {
  fs::path path;
  Folder() {
    // In memory where there is such a file system: every input syncs a database.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "gk-fuzz-prefs-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder scratch;
  const fs::path& folder = scratch.path;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path(), ec);
  {
    std::ofstream out(folder / gk::PreferenceStore::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    gk::PreferenceStore store(folder);
    (void)store.GetInt("stars");
    (void)store.GetString("Level1");
    store.SetInt("stars", 7);
    store.SetString("Level1", R"({"starAmount":3,"isPassed":true})");
    (void)store.Flush();
  }
  gk::PreferenceStore again(folder);
  if (again.persistent() && again.GetInt("stars") != 7) {
    std::fprintf(stderr, "fuzz: a key written to a store that opened did not read back\n");
    std::abort();
  }
  return 0;
}
