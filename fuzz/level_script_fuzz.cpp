// Fuzz target: the script files of gridkeep-sim and gridkeep --script. A bad line must be
// refused with its line number; a script that reads has its actions in time order; a line
// that says it is a recording's header ("# seed ...", "# upgrades ...") is read as one or
// refuses the script, never passed over as a comment; and a header read writes back as the
// same header.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_target.h"
#include "game/autoplay/level_script.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz: %s\n", why);
  std::abort();
}

// The word a comment line opens with ("seed" for "# seed 5" and "#seed 5"); empty otherwise.
std::string HeaderWord(const std::string& line) {
  std::istringstream words(line);
  std::string first;
  if (!(words >> first) || first[0] != '#') return {};
  if (first.size() > 1) return first.substr(1);
  std::string word;
  words >> word;
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const gk::LevelScript script = gk::LevelScript::Parse(text, "fuzz.txt");
  if (!script.error.empty()) {
    if (!script.actions.empty()) Fail("a refused script kept actions");
    return 0;
  }
  for (std::size_t i = 1; i < script.actions.size(); ++i) {
    if (script.actions[i].frame < script.actions[i - 1].frame) Fail("actions out of time order");
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string word = HeaderWord(line);
    if (word == "seed" && !script.seed) Fail("a \"# seed\" line was taken for a comment");
    if (word == "upgrades" && !script.upgrades) Fail("a \"# upgrades\" line was taken for a comment");
  }
  if (script.seed) {
    std::string header =
        gk::ScriptHeader(*script.seed, script.level, script.endless, script.variant) + "\n";
    if (script.upgrades) header += gk::ScriptUpgradesLine(*script.upgrades) + "\n";
    const gk::LevelScript again = gk::LevelScript::Parse(header, "again.txt");
    if (!again.error.empty() || again.seed != script.seed || again.level != script.level ||
        again.endless != script.endless || again.variant != script.variant)
      Fail("a header read does not write back as the same header");
    if (script.upgrades &&
        (!again.upgrades || gk::ScriptUpgradesLine(*again.upgrades) !=
                                gk::ScriptUpgradesLine(*script.upgrades)))
      Fail("an upgrades line read does not write back as the same line");
  }
  return 0;
}
