// PrefsStatus: the outcome of a preference-store operation that touches the disk. Failures
// carry a message saying what went wrong and where; the store keeps working in memory.
#pragma once

#include <string>
#include <utility>

namespace gk {

class PrefsStatus {
 public:
  [[nodiscard]] static PrefsStatus Ok() { return PrefsStatus(true, {}); }
  // A success that still has something to say (a damaged file was set aside).
  [[nodiscard]] static PrefsStatus OkWithNotice(std::string notice) {
    return PrefsStatus(true, std::move(notice));
  }
  [[nodiscard]] static PrefsStatus Error(std::string message) {
    return PrefsStatus(false, std::move(message));
  }

  [[nodiscard]] bool ok() const { return ok_; }
  // Empty for a plain success.
  [[nodiscard]] const std::string& message() const { return message_; }

 private:
  PrefsStatus(bool ok, std::string message) : ok_(ok), message_(std::move(message)) {}

  bool ok_;              // the operation did what it was asked
  std::string message_;  // why not, or a notice that goes with a success
};

}  // namespace gk
