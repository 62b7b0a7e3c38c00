// LevelScript: reading the timed actions of a headless run.
#include "game/autoplay/level_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace gk {

namespace {
constexpr double kFramesPerSecond = 60;
constexpr double kLongestScript = 24 * 3600;  // a day of play; later times are typos
constexpr int kLargestCell = 100000;

struct Word {
  ScriptAction::Kind kind;
  const char* name;
  int arguments;  // words after the action's name
};
constexpr std::array<Word, 11> kWords{{
    {ScriptAction::Kind::Play, "play", 0},
    {ScriptAction::Kind::Pause, "pause", 0},
    {ScriptAction::Kind::Resume, "resume", 0},
    {ScriptAction::Kind::Place, "place", 3},
    {ScriptAction::Kind::Upgrade, "upgrade", 2},
    {ScriptAction::Kind::Remove, "remove", 2},
    {ScriptAction::Kind::Menu, "menu", 0},
    {ScriptAction::Kind::Retry, "retry", 0},
    {ScriptAction::Kind::Speed, "speed", 1},
    {ScriptAction::Kind::Next, "next", 0},
    {ScriptAction::Kind::Target, "target", 3},
}};
constexpr std::array<const char*, 4> kTowerKinds{"archer", "wizard", "mortar", "sorcerer"};

bool ParseTime(const std::string& word, double& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A whole number within the largest cell either way (no std::abs: it has no answer for the
// most negative int).
bool ParseCell(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= -kLargestCell && out <= kLargestCell;
}
}  // namespace

std::string ScriptHeader(std::uint64_t seed, const std::string& level) {
  return "# seed " + std::to_string(seed) + " level " + level;
}

std::string ScriptUpgradesLine(const TowerUpgrades& upgrades) {
  std::string line = "# upgrades";
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    line += std::string(" ") + kTowerKinds[static_cast<std::size_t>(k)] + " ";
    for (int i = 1; i <= TowerUpgrades::kPerKind; ++i)
      line += upgrades.Has(static_cast<UpgradesData::Type>(k), i) ? '1' : '0';
  }
  return line;
}

namespace {
// The words of an upgrades line after "# upgrades", or nothing when they are not the four
// kinds in order, each with five flags.
std::optional<TowerUpgrades> ParseUpgrades(std::istringstream& words) {
  TowerUpgrades upgrades;
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    std::string kind, flags;
    if (!(words >> kind >> flags) || kind != kTowerKinds[static_cast<std::size_t>(k)] ||
        flags.size() != static_cast<std::size_t>(TowerUpgrades::kPerKind) ||
        flags.find_first_not_of("01") != std::string::npos) {
      return std::nullopt;
    }
    for (int i = 1; i <= TowerUpgrades::kPerKind; ++i)
      upgrades.Set(static_cast<UpgradesData::Type>(k), i,
                   flags[static_cast<std::size_t>(i - 1)] == '1');
  }
  std::string extra;
  if (words >> extra) return std::nullopt;
  return upgrades;
}
}  // namespace

const char* ActionName(ScriptAction::Kind kind) {
  for (const Word& w : kWords) {
    if (w.kind == kind) return w.name;
  }
  return "?";
}

LevelScript LevelScript::Parse(const std::string& text, const std::string& file) {
  LevelScript script;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  auto fail = [&](const std::string& why) {
    script.actions.clear();
    script.error = file + " line " + std::to_string(number) + ": " + why;
    return script;
  };
  while (std::getline(lines, raw)) {
    ++number;
    if (number == 1) {
      // "# seed N level NAME": a recording's header. Any other comment is only a comment.
      std::istringstream header(raw);
      std::string hash, seedWord, levelWord, name, extra;
      std::uint64_t seed = 0;
      if (header >> hash >> seedWord >> seed >> levelWord >> name && hash == "#" &&
          seedWord == "seed" && levelWord == "level" && !(header >> extra)) {
        script.seed = seed;
        script.level = name;
      }
    }
    if (number == 2 && script.seed) {
      std::istringstream line(raw);
      std::string hash, word;
      if (line >> hash >> word && hash == "#" && word == "upgrades") {
        script.upgrades = ParseUpgrades(line);
        if (!script.upgrades) {
          return fail(
              "expected \"# upgrades archer FLAGS wizard FLAGS mortar FLAGS sorcerer "
              "FLAGS\", each FLAGS five 0s and 1s");
        }
      }
    }
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;

    ScriptAction action;
    action.line = number;
    if (!ParseTime(words[0], action.time)) {
      return fail("\"" + words[0] + "\" is not a time in seconds");
    }
    if (action.time < 0 || action.time > kLongestScript) {
      return fail("time " + words[0] + " is outside 0 .. 86400 seconds");
    }
    if (words.size() < 2) return fail("an action must follow the time");
    const Word* word = nullptr;
    for (const Word& w : kWords) {
      if (words[1] == w.name) word = &w;
    }
    if (!word) {
      return fail("unknown action \"" + words[1] +
                  "\" (expected play, pause, resume, place, upgrade, remove, menu, retry, speed, "
                  "next or target)");
    }
    action.kind = word->kind;
    const int given = static_cast<int>(words.size()) - 2;
    if (given != word->arguments) {
      const std::string usage = word->kind == ScriptAction::Kind::Place   ? "place KIND X Y"
                                : word->kind == ScriptAction::Kind::Speed ? "speed N"
                                : word->kind == ScriptAction::Kind::Target ? "target X Y MODE"
                                : word->arguments == 2 ? std::string(word->name) + " X Y"
                                                       : std::string(word->name);
      return fail(std::string(word->name) + " takes " + std::to_string(word->arguments) +
                  " argument(s): " + usage);
    }
    std::size_t next = 2;
    if (word->kind == ScriptAction::Kind::Speed) {
      if (words[2] != "1" && words[2] != "2" && words[2] != "4") {
        return fail("speed \"" + words[2] + "\" is not 1, 2 or 4");
      }
      action.speed = words[2][0] - '0';
    }
    if (word->kind == ScriptAction::Kind::Place) {
      action.tower = words[2];
      if (std::find_if(kTowerKinds.begin(), kTowerKinds.end(),
                       [&](const char* k) { return action.tower == k; }) == kTowerKinds.end()) {
        return fail("unknown tower kind \"" + action.tower +
                    "\" (expected archer, wizard, mortar or sorcerer)");
      }
      next = 3;
    }
    if (word->arguments >= 2) {
      if (!ParseCell(words[next], action.x) || !ParseCell(words[next + 1], action.y)) {
        return fail("cell \"" + words[next] + " " + words[next + 1] +
                    "\" is not two whole numbers from -" + std::to_string(kLargestCell) + " to " +
                    std::to_string(kLargestCell));
      }
    }
    if (word->kind == ScriptAction::Kind::Target) {
      const std::optional<TargetMode> mode = ParseTargetMode(words[4]);
      if (!mode) {
        return fail("targeting \"" + words[4] +
                    "\" is not closest, first, strongest or weakest");
      }
      action.target = *mode;
    }
    action.frame = static_cast<int>(std::lround(action.time * kFramesPerSecond));
    script.actions.push_back(action);
  }
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return script;
}

bool LevelScript::HasPlay() const {
  return std::any_of(actions.begin(), actions.end(),
                     [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Play; });
}

LevelScript LevelScript::Read(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    LevelScript script;
    script.error = "--script \"" + path + "\": cannot be read";
    return script;
  }
  return Parse(text.str(), path);
}

}  // namespace gk
