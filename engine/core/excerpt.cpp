// Excerpt: outside text escaped and cut for messages.
#include "engine/core/excerpt.h"

namespace gk {

// The limit counts bytes of input, not of output: with `most` at 2, the three bytes a, newline, b
// come out as "a\n"... with the dots outside the quotes.
std::string Excerpt(std::string_view text, std::size_t most) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  const std::size_t shown = text.size() < most ? text.size() : most;
  for (std::size_t i = 0; i < shown; ++i) {
    // Unsigned, so bytes from 0x80 up give kHex indexes of 0 to 15 instead of negative ones.
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  if (shown < text.size()) out += "...";
  return out;
}

}  // namespace gk
