// RatingJob: the worker thread around LevelRating::Rate.
#include "game/editor/rating_job.h"

#include <filesystem>

namespace gk {

RatingJob::RatingJob(std::string assets, std::string file, bool removeFile)
    : rating_(std::move(assets), file),
      file_(std::move(file)),
      removeFile_(removeFile),
      total_(static_cast<int>(rating_.players.size() * rating_.seeds.size())) {
  worker_ = std::thread([this] {
    result_ = rating_.Rate(
        [this](int done, int total) {
          done_ = done;
          total_ = total;
        },
        &cancel_);
    // Set last: a game thread that sees finished() true may then read result_ without a lock.
    finished_ = true;
  });
}

RatingJob::~RatingJob() {
  // Cancelling before the join keeps the wait short, and the file goes only after it, when the
  // worker can no longer be using it.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
  if (removeFile_) {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
}

}  // namespace gk
