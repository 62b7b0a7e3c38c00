// SignPalette: the colours of the field's signs (the placement indicator, the routes, the spawn
// arc, the enemies' effect icons) in the palette the player chose in Settings. "Standard" keeps
// the colours the level and its templates give; "Colour-blind" swaps the pairs that differ in
// red and green for ones that differ in blue and orange and in lightness. Every sign also
// differs by shape, whatever the palette: an accepted place has a solid frame with corner ticks,
// a refused one a dashed frame crossed through; a route the tower would close is dashed.
//
// One per run (in the Context); the signs read it every frame and recolour when it changes, so
// a choice shows at once. The store keeps it under "signPalette" (0 standard, 1 colour-blind).
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string_view>

namespace gk {

class Context;

inline constexpr const char* kSignPaletteKey = "signPalette";

enum class SignPaletteKind { kStandard = 0, kColourBlind = 1 };
inline constexpr int kSignPaletteKinds = 2;

// The colours of one palette. The frame is drawn as a light core over a dark edge, so one of
// the two stands out from any ground.
struct SignColors {
  glm::vec4 acceptedFrame{0};  // the frame of a place the tower may take
  glm::vec4 refusedFrame{0};   // the crossed frame of a place it may not
  glm::vec4 frameEdge{0};      // the dark edge under both
  // Only for the colour-blind palette; the standard one keeps the level's own.
  glm::vec4 acceptedFill{0};
  glm::vec4 refusedFill{0};
  glm::vec4 route{0};         // the route with the dragged tower standing
  glm::vec4 blockedRoute{0};  // the route it would close
  glm::vec4 enemyRoutes{0};
  glm::vec4 spawnArc{0};
  glm::vec4 spawnWays{0};
  glm::vec4 poisonIcon{0};
  glm::vec4 weaknessIcon{0};
};

class SignPalette {
 public:
  // The run's palette; standard until set.
  static SignPalette& Of(Context& context);
  // The colours of a palette kind.
  [[nodiscard]] static const SignColors& ColorsOf(SignPaletteKind kind);

  [[nodiscard]] SignPaletteKind kind() const { return kind_; }
  [[nodiscard]] const SignColors& colors() const { return ColorsOf(kind_); }
  void Set(SignPaletteKind kind);
  // Counts the changes, so a sign recolours only when one came.
  [[nodiscard]] std::uint64_t version() const { return version_; }

  // `standard` (the level's or template's own colour) in the standard palette, else `other`.
  [[nodiscard]] glm::vec4 Pick(const glm::vec4& standard, const glm::vec4& other) const {
    return kind_ == SignPaletteKind::kStandard ? standard : other;
  }
  // An effect icon's colour by its picture ("poison", "weakness"); `own` for any other.
  [[nodiscard]] glm::vec4 IconColor(std::string_view picture, const glm::vec4& own) const;

 private:
  SignPaletteKind kind_ = SignPaletteKind::kStandard;
  std::uint64_t version_ = 1;
};

// WCAG's contrast ratio of two colours (1 .. 21), from their relative luminances; alpha ignored.
[[nodiscard]] float ContrastRatio(const glm::vec4& a, const glm::vec4& b);

}  // namespace gk
