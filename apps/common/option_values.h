// Option values of the programs (gridkeep, gridkeep-sim, gridkeep-route), read from the text
// the command line gave: each reader returns "" for a good value, else what is wrong with it,
// which the program prints after the option's name before it exits with code 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gk::options {

// A seed: decimal digits only (no sign, blanks, base prefix or exponent), 0 .. 2^64 - 1.
[[nodiscard]] std::string ReadSeed(std::string_view text, std::uint64_t& seed);
// A finite number from `least` to `most` (so "nan" and "inf" are refused).
[[nodiscard]] std::string ReadNumber(std::string_view text, double least, double most,
                                     double& value);
// A name or path that must not be empty (an empty one would mean the default, silently).
[[nodiscard]] std::string ReadNonEmpty(std::string_view text);
// The text quoted for a message: at most `most` bytes of it, control and non-ASCII bytes
// written as \xNN, so a NUL or a newline cannot cut or split the message.
[[nodiscard]] std::string Quote(std::string_view text, std::size_t most = 40);

}  // namespace gk::options
