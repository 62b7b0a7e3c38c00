// RatingJob: a LevelRating of one level file played on a worker thread, so the editor's
// interface goes on while the built-in players play. The game thread reads the progress and,
// once finished, the result; Cancel (or the job's end) stops the players within a frame of
// theirs, and the destructor waits for the thread, so no thread outlives its job.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "game/autoplay/level_rating.h"

namespace gk {

class RatingJob {
 public:
  // Starts rating `file` with the templates of `assets`. `removeFile`: the file is a
  // temporary copy, deleted when the job ends.
  RatingJob(std::string assets, std::string file, bool removeFile);
  RatingJob(const RatingJob&) = delete;
  RatingJob& operator=(const RatingJob&) = delete;
  ~RatingJob();

  void Cancel() { cancel_ = true; }
  [[nodiscard]] bool finished() const { return finished_.load(); }
  // Runs played so far and in all.
  [[nodiscard]] int done() const { return done_.load(); }
  [[nodiscard]] int total() const { return total_.load(); }
  // REQUIRES: finished().
  [[nodiscard]] const LevelRatingResult& result() const { return result_; }

 private:
  LevelRating rating_;
  std::string file_;
  bool removeFile_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int> done_{0};
  std::atomic<int> total_{1};
  LevelRatingResult result_;  // written by the worker before finished_ turns true
  std::thread worker_;        // last: starts once everything above exists
};

}  // namespace gk
