// KeyCode names, for scripts and messages.
#include "engine/input/key_code.h"

#include <array>
#include <string>

namespace gk {
namespace {

const std::array<std::string, kKeyCodeCount>& Names() {
  // Built once, on the first call, and then kept, so the views KeyName returns into these strings
  // stay valid.
  static const std::array<std::string, kKeyCodeCount> names = [] {
    std::array<std::string, kKeyCodeCount> n;
    n[0] = "None";
    // The three loops rely on letters, digits and function keys each being consecutive in the
    // enum; for i = 4 the last one names kF5 "F5".
    for (int i = 0; i < 26; ++i)
      n[static_cast<int>(KeyCode::kA) + i] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i)
      n[static_cast<int>(KeyCode::kAlpha0) + i] = "Alpha" + std::to_string(i);
    for (int i = 0; i < 12; ++i)
      n[static_cast<int>(KeyCode::kF1) + i] = "F" + std::to_string(i + 1);
    const char* rest[] = {"Escape",    "Space",      "Return",      "Tab",          "Backspace",
                          "Delete",    "Insert",     "Home",        "End",          "PageUp",
                          "PageDown",  "UpArrow",    "DownArrow",   "LeftArrow",    "RightArrow",
                          "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
                          "RightAlt",  "Minus",      "Equals",      "Comma",        "Period",
                          "Slash",     "Backquote"};
    // The list must follow the enum's order from kEscape to kBackquote. A key added in only one of
    // the two places shifts the names after it.
    int code = static_cast<int>(KeyCode::kEscape);
    for (const char* name : rest) n[code++] = name;
    return n;
  }();
  return names;
}

}  // namespace

std::string_view KeyName(KeyCode key) {
  const int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCodeCount) return "None";
  return Names()[i];
}

KeyCode KeyFromName(std::string_view name) {
  const auto& names = Names();
  // The search starts after "None", which gets kNone from the fallback like any unknown name. Case
  // matters.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    if (names[i] == name) return static_cast<KeyCode>(i);
  }
  return KeyCode::kNone;
}

}  // namespace gk
