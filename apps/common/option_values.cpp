// Option values: seeds, numbers and names checked whole.
#include "apps/common/option_values.h"

#include <charconv>
#include <cmath>

#include "engine/core/excerpt.h"

namespace gk::options {

// Turns option text into values with std::from_chars and reports failure as a message, where an
// empty string means success. An output argument is written just before the successful return, so
// refused text leaves the caller's earlier value in place. Messages that repeat the text pass it
// through Quote, which leaves the shortening to Excerpt.
std::string ReadSeed(std::string_view text, std::uint64_t& seed) {
  if (text.empty()) return "expected a seed, a whole number from 0 to 18446744073709551615";
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return Quote(text) + " is not a seed: expected digits only, 0 to 18446744073709551615";
    }
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text is all digits here, so this means too large: 18446744073709551616 is one past the
  // limit.
  if (ec == std::errc::result_out_of_range) {
    return Quote(text) + " is past the largest seed, 18446744073709551615";
  }
  if (ec != std::errc() || end != text.data() + text.size()) {
    return Quote(text) + " is not a seed: expected digits only, 0 to 18446744073709551615";
  }
  seed = value;
  return {};
}

std::string ReadNumber(std::string_view text, double least, double most, double& value) {
  const std::string range = " (from " + std::to_string(least) + " to " + std::to_string(most) + ")";
  double read = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read);
  // from_chars stops at the first character it can't use, so "12abc" reads 12 and is refused
  // because end is short of the text's end.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    return Quote(text) + " is not a number" + range;
  }
  // NaN compares false with both bounds, so the range tests alone would let it through.
  if (!std::isfinite(read) || read < least || read > most) {
    return Quote(text) + " is outside the range" + range;
  }
  value = read;
  return {};
}

std::string ReadNonEmpty(std::string_view text) {
  return text.empty() ? "expected a value, got an empty one" : "";
}

std::string Quote(std::string_view text, std::size_t most) { return Excerpt(text, most); }

}  // namespace gk::options
