#include "game/level/text_wrap.h"

namespace gk {

namespace {
// The regular face's advance in font sizes, times about 1.1 for the bold one.
float LetterWidthEm(unsigned char c) {
  constexpr float kBold = 1.1f;
  if ((c & 0xC0) == 0x80) return 0;           // the rest of a letter written in several bytes
  if (c >= 0x80) return 0.8f * kBold;          // a letter beyond ASCII ('·', '●')
  if (c >= 'A' && c <= 'Z') return (c == 'I' || c == 'J' ? 0.32f : c == 'M' || c == 'W' ? 1.0f : 0.78f) * kBold;
  if (c >= '0' && c <= '9') return 0.64f * kBold;
  switch (c) {
    case 'i': case 'j': case 'l': case '\'': case '|':
      return 0.28f * kBold;
    case ' ': case '.': case ',': case ':': case ';': case '!':
      return 0.34f * kBold;
    case 'f': case 't': case 'r': case '-': case '(': case ')':
      return 0.42f * kBold;
    case 'm':
      return 0.98f * kBold;
    case 'w':
      return 0.82f * kBold;
    case 'c': case 's': case 'z':
      return 0.56f * kBold;
    default:
      return 0.64f * kBold;
  }
}

// Words put on lines as long as `fits` lets a line grow.
template <class Fits>
std::string Wrap(const std::string& text, Fits fits) {
  std::string out, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    if (!line.empty() && !fits(line + " " + word)) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      flushWord();
      if (c == '\n') {
        out += line + "\n";
        line.clear();
      }
    } else {
      word += c;
    }
  }
  flushWord();
  return out + line;
}
}  // namespace

std::string WrapWords(const std::string& text, std::size_t width) {
  return Wrap(text, [width](const std::string& line) { return line.size() <= width; });
}

float TextWidthEm(std::string_view text) {
  float em = 0;
  for (char c : text) em += LetterWidthEm(static_cast<unsigned char>(c));
  return em;
}

std::string WrapToWidth(const std::string& text, float width, float fontSize) {
  return Wrap(text, [&](const std::string& line) { return TextWidthEm(line) * fontSize <= width; });
}

}  // namespace gk
