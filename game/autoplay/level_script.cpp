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

#include "engine/app/scene_manager.h"
#include "engine/core/excerpt.h"
#include "engine/core/input_file.h"

namespace gk {

namespace {
constexpr double kFramesPerSecond = 60;
constexpr double kLongestScript = 24 * 3600;  // a day of play; later times are typos
constexpr int kLargestCell = 100000;
constexpr std::size_t kLongestLine = 1024;       // bytes; an action takes under 60
constexpr std::size_t kLargestFile = 4u << 20;  // bytes; an hour's recording takes some 50 kB

struct Word {
  ScriptAction::Kind kind;
  const char* name;
  int arguments;  // words after the action's name
};
constexpr std::array<Word, 15> kWords{{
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
    {ScriptAction::Kind::Undo, "undo", 0},
    {ScriptAction::Kind::Select, "select", 2},
    {ScriptAction::Kind::Hover, "hover", 2},
    {ScriptAction::Kind::Click, "click", 2},
}};
// The order matters: a kind's place here is its UpgradesData::Type value, and the upgrades line is
// written and read in this order.
constexpr std::array<const char*, 4> kTowerKinds{"archer", "wizard", "mortar", "sorcerer"};

bool ParseTime(const std::string& word, double& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The whole word must be used up, so "12s" is refused. from_chars also accepts "inf" and "nan",
  // which the last test turns away.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A seed: digits only (no sign, so -1 cannot wrap round), at most 2^64 - 1.
bool ParseSeed(const std::string& word, std::uint64_t& out) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// A whole number within the largest cell either way (no std::abs: it has no answer for the
// most negative int).
bool ParseCell(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // A number too large for an int fails through `ec`. from_chars takes no leading plus, so "+5" is
  // refused while "-5" is read.
  return ec == std::errc() && ptr == end && out >= -kLargestCell && out <= kLargestCell;
}
}  // namespace

std::string ScriptHeader(std::uint64_t seed, const std::string& level, bool endless,
                         bool variant) {
  // One way of play at most: Endless and a variant are chosen apart.
  return "# seed " + std::to_string(seed) + " level " + level +
         (endless ? " endless" : variant ? " variant" : "");
}

std::string ScriptUpgradesLine(const TowerUpgrades& upgrades) {
  std::string line = "# upgrades";
  for (int k = 0; k < TowerUpgrades::kKinds; ++k) {
    line += std::string(" ") + kTowerKinds[static_cast<std::size_t>(k)] + " ";
    // Upgrades count from 1, so the first flag is upgrade 1: an archer with only upgrades 1 and 2
    // is written as "archer 11000".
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
    // The length is checked here, before the loop below indexes the flags.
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

namespace {

// The first word after a line's leading '#', when the line is a comment; empty otherwise.
std::string CommentWord(const std::string& raw) {
  std::istringstream words(raw);
  std::string first;
  if (!(words >> first) || first[0] != '#') return {};
  if (first.size() > 1) return first.substr(1);  // "#seed": the word is glued to the hash
  std::string word;
  words >> word;
  return word;
}

// One script's lines, fed in order; the actions and the header lines they give.
class ScriptParser {
 public:
  explicit ScriptParser(std::string file) : file_(std::move(file)) {}

  // False once a line is refused (script().error says why).
  bool Line(const std::string& raw);
  LevelScript Finish() {
    std::stable_sort(
        script_.actions.begin(), script_.actions.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
    return std::move(script_);
  }
  [[nodiscard]] const LevelScript& script() const { return script_; }

 private:
  bool Fail(const std::string& why) {
    script_.actions.clear();
    script_.error = file_ + " line " + std::to_string(number_) + ": " + why;
    return false;
  }
  bool Header(const std::string& raw);

  std::string file_;     // labels the messages
  LevelScript script_;   // what the lines gave so far
  int number_ = 0;       // the line being read, from 1
};

bool ScriptParser::Header(const std::string& raw) {
  // Lines that begin "# seed" or "# upgrades" are a recording's header and must say what they
  // mean exactly; a header misread would play another level, seed or set of upgrades.
  const std::string word = CommentWord(raw);
  if (word == "seed") {
    constexpr const char* kForm =
        "expected \"# seed N level NAME\" (or \"... endless\" or \"... variant\") as the first "
        "line";
    if (number_ != 1) return Fail(std::string("a \"# seed\" line belongs first: ") + kForm);
    std::istringstream words(raw.substr(raw.find("seed") + 4));
    std::string seedWord, levelWord, name, mode, extra;
    if (!(words >> seedWord >> levelWord >> name) || levelWord != "level") return Fail(kForm);
    // A play in Endless or of the level's variant says so last; nothing else may follow.
    if ((words >> mode) && ((mode != "endless" && mode != "variant") || (words >> extra))) {
      return Fail(kForm);
    }
    std::uint64_t seed = 0;
    if (!ParseSeed(seedWord, seed)) {
      return Fail("seed " + Excerpt(seedWord) +
                  " is not a whole number from 0 to 18446744073709551615");
    }
    if (!SceneManager::IsValidSceneName(name)) {
      return Fail("level " + Excerpt(name) + " is no level name (letters, digits, '_' and '-')");
    }
    script_.seed = seed;
    script_.level = name;
    script_.endless = mode == "endless";
    script_.variant = mode == "variant";
    return true;
  }
  if (word == "upgrades") {
    if (number_ != 2 || !script_.seed) {
      return Fail("a \"# upgrades\" line belongs second, right after \"# seed N level NAME\"");
    }
    std::istringstream words(raw.substr(raw.find("upgrades") + 8));
    script_.upgrades = ParseUpgrades(words);
    if (!script_.upgrades) {
      return Fail(
          "expected \"# upgrades archer FLAGS wizard FLAGS mortar FLAGS sorcerer FLAGS\", each "
          "FLAGS five 0s and 1s");
    }
  }
  return true;
}

bool ScriptParser::Line(const std::string& original) {
  ++number_;
  if (!Header(original)) return false;
  std::string raw = original;
  if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
  std::istringstream in(raw);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) return true;

  ScriptAction action;
  action.line = number_;
  if (!ParseTime(words[0], action.time)) {
    return Fail(Excerpt(words[0]) + " is not a time in seconds");
  }
  if (action.time < 0 || action.time > kLongestScript) {
    return Fail("time " + words[0] + " is outside 0 .. 86400 seconds");
  }
  if (words.size() < 2) return Fail("an action must follow the time");
  const Word* word = nullptr;
  for (const Word& w : kWords) {
    if (words[1] == w.name) word = &w;
  }
  if (!word) {
    return Fail("unknown action " + Excerpt(words[1]) +
                " (expected play, pause, resume, place, upgrade, remove, menu, retry, speed, "
                "next, target, undo, select, hover or click)");
  }
  action.kind = word->kind;
  const int given = static_cast<int>(words.size()) - 2;
  // At a fork an upgrade names its branch: "upgrade X Y A".
  const bool branchUpgrade = word->kind == ScriptAction::Kind::Upgrade && given == 3;
  if (given != word->arguments && !branchUpgrade) {
    const bool pixelWord =
        word->kind == ScriptAction::Kind::Hover || word->kind == ScriptAction::Kind::Click;
    const std::string usage = word->kind == ScriptAction::Kind::Place   ? "place KIND X Y"
                              : word->kind == ScriptAction::Kind::Speed ? "speed N"
                              : word->kind == ScriptAction::Kind::Target ? "target X Y MODE"
                              : word->kind == ScriptAction::Kind::Upgrade ? "upgrade X Y [A|B]"
                              : pixelWord ? std::string(word->name) + " PX PY"
                              : word->arguments == 2 ? std::string(word->name) + " X Y"
                                                     : std::string(word->name);
    return Fail(std::string(word->name) + " takes " + std::to_string(word->arguments) +
                " argument(s): " + usage);
  }
  std::size_t next = 2;
  if (word->kind == ScriptAction::Kind::Speed) {
    if (words[2] != "1" && words[2] != "2" && words[2] != "4") {
      return Fail("speed " + Excerpt(words[2]) + " is not 1, 2 or 4");
    }
    action.speed = words[2][0] - '0';
  }
  if (word->kind == ScriptAction::Kind::Place) {
    action.tower = words[2];
    if (std::find_if(kTowerKinds.begin(), kTowerKinds.end(),
                     [&](const char* k) { return action.tower == k; }) == kTowerKinds.end()) {
      return Fail("unknown tower kind " + Excerpt(action.tower) +
                  " (expected archer, wizard, mortar or sorcerer)");
    }
    next = 3;
  }
  const bool pixel =
      word->kind == ScriptAction::Kind::Hover || word->kind == ScriptAction::Kind::Click;
  if (pixel) {
    if (!ParseCell(words[2], action.x) || !ParseCell(words[3], action.y) || action.x < 0 ||
        action.y < 0) {
      return Fail("window pixel " + Excerpt(words[2] + " " + words[3]) +
                  " is not two whole numbers from 0 to " + std::to_string(kLargestCell));
    }
  } else if (word->arguments >= 2) {
    if (!ParseCell(words[next], action.x) || !ParseCell(words[next + 1], action.y)) {
      return Fail("cell " + Excerpt(words[next] + " " + words[next + 1]) +
                  " is not two whole numbers from -" + std::to_string(kLargestCell) + " to " +
                  std::to_string(kLargestCell));
    }
  }
  if (branchUpgrade) {
    if (words[4] != "A" && words[4] != "B") {
      return Fail("branch " + Excerpt(words[4]) + " is not A or B");
    }
    action.branch = words[4][0] - 'A';
  }
  if (word->kind == ScriptAction::Kind::Target) {
    const std::optional<TargetMode> mode = ParseTargetMode(words[4]);
    if (!mode) {
      return Fail("targeting " + Excerpt(words[4]) +
                  " is not closest, first, strongest or weakest");
    }
    action.target = *mode;
  }
  action.frame = static_cast<int>(std::lround(action.time * kFramesPerSecond));
  script_.actions.push_back(action);
  return true;
}

}  // namespace

LevelScript LevelScript::Parse(const std::string& text, const std::string& file) {
  ScriptParser parser(file);
  std::istringstream lines(text);
  for (std::string raw; std::getline(lines, raw);) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (!parser.Line(raw)) break;
  }
  return parser.Finish();
}

bool LevelScript::HasPlay() const {
  // A play action at any time counts, so a script that plays at 10 seconds leaves the level
  // waiting until then.
  return std::any_of(actions.begin(), actions.end(),
                     [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Play; });
}

LevelScript LevelScript::Read(const std::string& path) {
  // Line by line, within limits: a script is a few kilobytes, a day of actions a few megabytes.
  LineReader reader(path, LineReader::Limits{kLongestLine, kLargestFile});
  ScriptParser parser(path);
  for (std::string raw; reader.Next(raw);) {
    if (!parser.Line(raw)) return parser.Finish();
  }
  if (!reader.error().empty()) {
    LevelScript script;
    script.error = "--script: " + reader.error();
    return script;
  }
  return parser.Finish();
}

}  // namespace gk
