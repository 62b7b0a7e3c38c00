// LevelRating: rates a level file by letting the built-in players play it headless, before any
// person does. Each player plays it from a person's seat on each of a fixed set of seeds, one
// run after another (the game's current-object statics and the obstacle map are per thread:
// one run at a time on a thread, so a rating may run on a worker thread of its own). The
// result says whether the level can be won, how hard it is, how long it lasts and what looks
// wrong with it, and prints as JSON lines:
//   {"event":"player","player":"paced","runs":5,"wins":5,"meanStars":2.400,"meanSeconds":312.500,...}
//   {"event":"warning","warning":"one kind wins everything","player":"archers"}
//   {"event":"rating","level":FILE,"winnable":true,"difficulty":2,"length":312.500,"runs":30}
//
// Difficulty, 1 (easy) to 5 (hard or not winnable): points = (3 - the paced player's mean
// stars) + 0.5 for each one-kind player (archers, wizards, mortars, sorcerers) that loses at
// least one of its runs, so 0 to 5; difficulty = 1 + floor(points), at most 5. A level nobody
// wins is 5. The length is the mean game time of the paced player's wins (null without one).
//
// Warnings: "one kind wins everything" (a one-kind player wins every run with three stars);
// "the spawn never reaches the building area" (no road from the spawn arc to the keep passes
// within reach of a cell where a tower may stand); "coins left unspent" (the paced player's
// wins end, on the mean, holding more coins than the level starts with).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gk {

struct PlayerRating {
  std::string player;
  int runs = 0;
  int wins = 0;
  double meanStars = 0;                // over all its runs
  std::optional<double> meanSeconds;   // game time of its wins, if any
  double meanCoinsLeft = 0;            // coins held at the end of its wins
};

struct LevelRatingResult {
  std::string error;  // the file does not load (named); nothing was played
  bool cancelled = false;
  std::vector<PlayerRating> players;
  std::vector<std::string> warnings;  // JSON members after "warning", one line each
  bool winnable = false;
  int difficulty = 5;
  std::optional<double> length;  // seconds of the paced player's wins
  int runs = 0;
};

class LevelRating {
 public:
  static constexpr double kMaxSeconds = 3600;  // an unfinished run stops here (a loss)
  // The players in the order they play and print.
  static const std::vector<std::string>& Players();

  // `assets`: the folder holding templates/ (the shipped ones); `file`: the level file to rate.
  LevelRating(std::string assets, std::string file);

  std::vector<std::uint64_t> seeds{1, 2, 3, 4, 5};
  std::vector<std::string> players = Players();

  // Called after each run with the runs done and the runs in all.
  using Progress = std::function<void(int done, int total)>;
  // Plays every player on every seed. `cancel`, when set to true from another thread, stops
  // within a frame; the result is then marked cancelled and holds no rating.
  [[nodiscard]] LevelRatingResult Rate(const Progress& progress = {},
                                       const std::atomic<bool>* cancel = nullptr) const;
  // The result as JSON lines, the rating last.
  [[nodiscard]] std::string Lines(const LevelRatingResult& result) const;

 private:
  std::string assets_;  // templates/ for the level's "$Name" references
  std::string file_;    // the level file
};

}  // namespace gk
