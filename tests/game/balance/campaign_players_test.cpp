// The campaign as players of several kinds meet it, over seeds 1-25 of the levels: the paced
// player (a person's seat and pace, every kind of tower), players of one kind of tower only, and
// the maze of archers. Each run is a gridkeep-sim of its own, in a fresh data folder, so the
// runs go side by side on every core; the level's rating by gridkeep-sim --rate as well.
//
// What the campaign must give them: the late levels (5-8) ask for a mix, so a one-kind player
// loses most of them and a maze earns at most two stars on average there; the paced player
// wins them with fewer stars than the early levels give it, every tower kind pulls its weight
// in its wins (a fair share of the damage on at least two levels), and a level's pay is spent,
// not banked; the rating of the levels never falls along the campaign.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace gk {
namespace {

const std::string kSim = std::string(GK_BINARY_DIR) + "/apps/gridkeep-sim";
const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr int kSeeds = 25;
constexpr std::array<const char*, 4> kKinds = {"archer", "wizard", "mortar", "sorcerer"};

struct Outcome {
  std::string level, player;
  int seed = 0;
  bool won = false;
  int stars = 0;
  double unspent = 0;              // share of the level's coins held at the end
  std::array<double, 4> damage{};  // by kind, in kKinds' order
  std::string error;               // what went wrong with the run itself, if anything
};

// The output of a command, and whether it ran.
std::string Output(const std::string& command, bool& ok) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ok = false;
    return out;
  }
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ok = pclose(pipe) == 0;
  return out;
}

std::filesystem::path FreshFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("gk-players-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Plays one run and reads its event lines: the level's coins are the starting purse (the
// first coins line less its change) and all that the kills paid.
Outcome Play(const std::string& level, const std::string& player, int seed) {
  Outcome o;
  o.level = level;
  o.player = player;
  o.seed = seed;
  const std::filesystem::path dir = FreshFolder(level + "-" + player);
  bool ok = true;
  const std::string lines = Output(kSim + " --assets '" + kAssets + "' --level " + level +
                                       " --bot " + player + " --seed " + std::to_string(seed) +
                                       " --data-dir '" + dir.string() + "' --expect any 2>&1",
                                   ok);
  std::filesystem::remove_all(dir);
  // A run that ends with a skipped action exits 1 with its summary all the same: only a run
  // without one failed.
  (void)ok;
  double start = -1, paid = 0;
  bool summary = false;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = std::min(lines.find('\n', at), lines.size());
    const nlohmann::json e = nlohmann::json::parse(lines.substr(at, end - at), nullptr, false);
    at = end + 1;
    if (!e.is_object() || !e.contains("event")) continue;
    const std::string event = e["event"];
    if (event == "coins" && start < 0) start = e.value("coins", 0.0) - e.value("change", 0.0);
    if (event == "death") paid += e.value("coins", 0.0);
    if (event != "summary") continue;
    summary = true;
    o.won = e.value("result", "") == "victory";
    o.stars = e.value("stars", 0);
    const double total = std::max(0.0, start) + paid;
    o.unspent = total > 0 ? e.value("coins", 0.0) / total : 0;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
      if (e.contains("towers") && e["towers"].contains(kKinds[k])) {
        o.damage[k] = e["towers"][kKinds[k]].value("damage", 0.0);
      }
    }
  }
  if (!summary)
    o.error =
        "no summary line: " + lines.substr(lines.size() - std::min<std::size_t>(lines.size(), 300));
  return o;
}

// Every (level, player) on seeds 1..kSeeds, on all cores.
std::vector<Outcome> PlayAll(const std::vector<std::string>& levels,
                             const std::vector<std::string>& players) {
  struct Job {
    std::string level, player;
    int seed;
  };
  std::vector<Job> jobs;
  for (const std::string& level : levels) {
    for (const std::string& player : players) {
      for (int seed = 1; seed <= kSeeds; ++seed) jobs.push_back({level, player, seed});
    }
  }
  std::vector<Outcome> outcomes(jobs.size());
  std::atomic<std::size_t> next{0};
  const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) {
        outcomes[i] = Play(jobs[i].level, jobs[i].player, jobs[i].seed);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const Outcome& o : outcomes) {
    EXPECT_EQ(o.error, "") << o.level << " " << o.player << " seed " << o.seed;
  }
  return outcomes;
}

const std::vector<std::string> kEarly = {"Level1", "Level2", "Level3", "Level4"};
const std::vector<std::string> kLate = {"Level5", "Level6", "Level7", "Level8"};

std::vector<std::string> Campaign() {
  std::vector<std::string> all = kEarly;
  all.insert(all.end(), kLate.begin(), kLate.end());
  return all;
}

double MeanStars(const std::vector<Outcome>& runs, const std::vector<std::string>& levels) {
  int stars = 0, n = 0;
  for (const Outcome& o : runs) {
    if (std::find(levels.begin(), levels.end(), o.level) == levels.end()) continue;
    stars += o.won ? o.stars : 0;
    ++n;
  }
  return n ? static_cast<double>(stars) / n : 0;
}

TEST(CampaignPlayers, ThePacedPlayerNeedsEveryKindAndSpendsWhatTheLevelsPay) {
  const std::vector<Outcome> runs = PlayAll(Campaign(), {"paced"});
  std::map<std::string, std::array<double, 4>> damage;  // in the wins, by level
  std::map<std::string, std::vector<double>> unspent;
  std::map<std::string, int> threeStars;
  for (const Outcome& o : runs) {
    if (!o.won) continue;
    for (std::size_t k = 0; k < kKinds.size(); ++k) damage[o.level][k] += o.damage[k];
    unspent[o.level].push_back(o.unspent);
    threeStars[o.level] += o.stars == 3;
  }
  for (const std::string& level : kLate) {
    EXPECT_LT(threeStars[level], kSeeds) << level << ": three stars on every seed";
  }
  for (const auto& [level, shares] : unspent) {
    double sum = 0;
    for (const double s : shares) sum += s;
    EXPECT_LE(sum / static_cast<double>(shares.size()), 0.30)
        << level << ": the wins bank more than 30% of the level's coins";
  }
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    std::string shares;
    int levels = 0;
    for (const auto& [level, d] : damage) {
      const double all = d[0] + d[1] + d[2] + d[3];
      const double share = all > 0 ? d[k] / all : 0;
      levels += share >= 0.15;
      shares += " " + level + " " + std::to_string(static_cast<int>(share * 100 + 0.5)) + "%";
    }
    EXPECT_GE(levels, 2) << kKinds[k]
                         << " does 15% of the damage on fewer than two levels:" << shares;
  }
  EXPECT_LE(MeanStars(runs, kLate), MeanStars(runs, kEarly))
      << "the late levels give the paced player more stars than the early ones";
}

TEST(CampaignPlayers, APlayerOfOneKindLosesMostLateGames) {
  const std::vector<Outcome> runs = PlayAll(kLate, {"archers", "wizards", "mortars", "sorcerers"});
  std::map<std::string, int> wins, games;
  for (const Outcome& o : runs) {
    wins[o.player] += o.won;
    ++games[o.player];
  }
  for (const auto& [player, n] : games) {
    EXPECT_LT(2 * wins[player], n)
        << player << " win " << wins[player] << " of " << n << " late games";
  }
}

TEST(CampaignPlayers, AMazeOfArchersEarnsAtMostTwoStarsOnTheLateLevels) {
  EXPECT_LE(MeanStars(PlayAll(kLate, {"maze"}), kLate), 2.0);
}

// The rating's summary line of a level file, and the whole output.
std::string Rate(const std::string& level, int& difficulty) {
  bool ok = true;
  const std::string out = Output(
      kSim + " --assets '" + kAssets + "' --rate '" + kAssets + "/scenes/" + level + ".json'", ok);
  EXPECT_TRUE(ok) << level << ": " << out.substr(0, 300);
  difficulty = 0;
  const std::size_t last = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
  const nlohmann::json summary =
      nlohmann::json::parse(out.substr(last == std::string::npos ? 0 : last + 1), nullptr, false);
  if (summary.is_object()) difficulty = summary.value("difficulty", 0);
  return out;
}

TEST(CampaignPlayers, TheRatingNeverFallsAlongTheCampaignAndIsTheSameTwice) {
  const std::vector<std::string> levels = Campaign();
  std::vector<int> difficulty(levels.size() + 1, 0);
  std::vector<std::string> out(levels.size() + 1);
  std::vector<std::thread> threads;
  // The last level, which has every kind of wave, is rated a second time alongside.
  for (std::size_t i = 0; i <= levels.size(); ++i) {
    threads.emplace_back(
        [&, i] { out[i] = Rate(levels[std::min(i, levels.size() - 1)], difficulty[i]); });
  }
  for (std::thread& t : threads) t.join();
  std::string rated;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    rated += " " + std::to_string(difficulty[i]);
    EXPECT_GE(difficulty[i], 1) << levels[i];
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(difficulty[i], difficulty[i - 1])
        << "the rating falls at " << levels[i] << ":" << rated;
  }
  EXPECT_EQ(out[levels.size()], out[levels.size() - 1]);
}

}  // namespace
}  // namespace gk
