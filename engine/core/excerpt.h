// Excerpt: a piece of outside text (a file's line, a command-line value) fit to be quoted in a
// one-line message: in double quotes, at most `most` bytes of it followed by "..." when cut,
// with control bytes, quotes, backslashes and bytes past ASCII written as escapes (\n, \t,
// \", \\, \xNN), so a NUL cannot cut the message short nor a newline split it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gk {

[[nodiscard]] std::string Excerpt(std::string_view text, std::size_t most = 40);

}  // namespace gk
