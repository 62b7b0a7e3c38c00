// KeyCode: the keyboard keys the engine knows, independent of SDL. The front end maps its
// key events onto these; keys it cannot map are dropped.
#pragma once

#include <string_view>

namespace gk {

// A grid reads better than one key a line.
// clang-format off
enum class KeyCode : int {
  kNone = 0,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  kAlpha0, kAlpha1, kAlpha2, kAlpha3, kAlpha4, kAlpha5, kAlpha6, kAlpha7, kAlpha8, kAlpha9,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kEscape, kSpace, kReturn, kTab, kBackspace, kDelete, kInsert, kHome, kEnd, kPageUp, kPageDown,
  kUpArrow, kDownArrow, kLeftArrow, kRightArrow,
  kLeftShift, kRightShift, kLeftControl, kRightControl, kLeftAlt, kRightAlt,
  kMinus, kEquals, kComma, kPeriod, kSlash, kBackquote,
  kCount  // not a key: the number of codes
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::kCount);

// The key's name as scripts and messages write it ("A", "Alpha1", "F5", "Escape", "UpArrow").
[[nodiscard]] std::string_view KeyName(KeyCode key);
// The key of a name written as KeyName writes it; kNone when there is none.
[[nodiscard]] KeyCode KeyFromName(std::string_view name);

}  // namespace gk
