// EndCard: the end cards' lines.
#include "game/level/end_card.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace gk {

namespace {
// Turns the results of a run into the text of the end cards. The functions work from their
// arguments alone and keep nothing between calls, so they can be called in any order. Each builds
// its text line by line, sharing the small helpers for plurals, star rows and capitals.
const char* kStar = "\xE2\x98\x85";  // a filled star
const char* kNoStar = "\xE2\x98\x86";

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The row has three signs whatever n is: 2 gives two filled and one hollow, 0 or less all hollow.
std::string Stars(int n) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += i < n ? kStar : kNoStar;
  return s;
}
}  // namespace

std::string EndCard::Capitalised(std::string word) {
  // Through unsigned char because toupper is undefined for negative values, which a plain char may
  // hold.
  if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return word;
}

// The percentage is rounded down, so 99.7 reads as 99 and a damaged keep is not shown as whole.
// One star, 25.8 and one leak end in "Lost 2 stars: 1 enemy reached the keep, 25% left".
std::string EndCard::StarNeeds(int stars, float healthPercent, int leaked) {
  // The rating's thresholds: every win 1, more than 30% of the keep's health 2, all of it 3.
  const int percent = static_cast<int>(std::floor(std::max(0.0f, healthPercent)));
  std::string s = Stars(1) + "  win the level\n";
  s += Stars(2) + "  keep more than 30% of the keep's health\n";
  s += Stars(3) + "  let no enemy reach the keep (100%)";
  if (stars < 3) {
    s += "\nLost " + Plural(3 - stars, "star", "stars") + ": " +
         Plural(leaked, "enemy", "enemies") + " reached the keep, " + std::to_string(percent) +
         "% left";
  }
  return s;
}

std::string EndCard::Earned(int gained, int total, const std::vector<std::string>& unlocked) {
  std::string s = gained > 0 ? "+" + Plural(gained, "star", "stars") + ", " +
                                   std::to_string(total) + " in all"
                             : "No new stars here, " + std::to_string(total) + " in all";
  for (const std::string& level : unlocked) s += "\n" + level + " unlocked";
  return s;
}

// `leaks` is taken by value, so filtering and sorting leave the caller's list alone. The first
// hint that applies is returned, which makes the order of the checks their priority.
std::string EndCard::DefeatLesson(std::vector<Leak> leaks, const std::vector<int>& leaksByWave,
                                  const std::vector<std::string>& built, int coins,
                                  int cheapest) {
  std::erase_if(leaks, [](const Leak& l) { return l.count <= 0; });
  // Stable, so kinds with equal counts keep the caller's order.
  std::stable_sort(leaks.begin(), leaks.end(),
                   [](const Leak& a, const Leak& b) { return a.count > b.count; });
  std::string s;
  if (!leaks.empty()) {
    s = "Leaked most: ";
    for (std::size_t i = 0; i < leaks.size() && i < 3; ++i)
      s += (i ? ", " : "") + std::to_string(leaks[i].count) + " " + leaks[i].kind;
    s += "\n";
  }
  auto isBuilt = [&](const std::string& kind) {
    return std::find(built.begin(), built.end(), kind) != built.end();
  };
  // The strongest lesson first: a kind that walked through with nothing built to stop it.
  for (const Leak& l : leaks) {
    // An empty counter list must be skipped here: none_of is true for an empty range and would
    // pick this kind.
    if (l.counteredBy.empty() || l.counterHint.empty()) continue;
    if (std::none_of(l.counteredBy.begin(), l.counteredBy.end(), isBuilt))
      return s + "Hint: " + l.kind + " \xE2\x80\x94 " + l.counterHint;
  }
  // A cheapest price of 0 or less turns this hint off; otherwise having no coins at all would
  // count as unspent.
  if (cheapest > 0 && coins >= cheapest) {
    return s + "Hint: " + std::to_string(coins) +
           " coins were left unspent: a tower built earlier stops more";
  }
  // Ties go to the earliest wave: {0, 4, 4} names wave 2. An empty list gives end(), checked
  // before it is read.
  const auto worst = std::max_element(leaksByWave.begin(), leaksByWave.end());
  if (worst != leaksByWave.end() && *worst > 0) {
    const int wave = static_cast<int>(worst - leaksByWave.begin()) + 1;
    return s + "Hint: most got through in wave " + std::to_string(wave) +
           ": have towers ready before it comes";
  }
  // Reached when no earlier hint applied; the kind that leaked most is named even if a tower
  // against it was built.
  if (!leaks.empty() && !leaks.front().counterHint.empty())
    return s + "Hint: " + leaks.front().kind + " \xE2\x80\x94 " + leaks.front().counterHint;
  if (!s.empty()) s.pop_back();
  return s;
}

std::string EndCard::KindLines(const std::vector<Kind>& kinds) {
  std::string s;
  char line[160];
  for (const Kind& k : kinds) {
    // A kind not marked as built is still listed if it has kills or damage.
    if (!k.built && k.kills == 0 && k.damage <= 0) continue;
    std::snprintf(line, sizeof line, "%s: %d kills, %.0f damage, %d coins\n",
                  Capitalised(k.kind).c_str(), k.kills, k.damage, k.spent);
    s += line;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

}  // namespace gk
