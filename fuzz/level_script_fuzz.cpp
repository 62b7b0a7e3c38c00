// Fuzz target: the script files of gridkeep-sim and gridkeep --script. A bad line must be
// refused with its line number; a script that reads has its actions in time order.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "game/autoplay/level_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const gk::LevelScript script = gk::LevelScript::Parse(text, "fuzz.txt");
  if (!script.error.empty() && !script.actions.empty()) {
    std::fprintf(stderr, "fuzz: a refused script kept actions\n");
    std::abort();
  }
  for (std::size_t i = 1; i < script.actions.size(); ++i) {
    if (script.actions[i].frame < script.actions[i - 1].frame) {
      std::fprintf(stderr, "fuzz: actions out of time order\n");
      std::abort();
    }
  }
  return 0;
}
