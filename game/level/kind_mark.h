// KindMark: the mark an enemy kind wears on the wave card and in the bestiary: a shape and a
// colour, both read from the kind's template (`markShape`, `markColor`, `markColorBlind`), the
// colour in the palette the player chose. Shape and colour each tell the kinds apart, so the
// marks still read for a player who cannot tell the colours apart. A kind whose template names
// no mark gets one made from its name, the same every run.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/core/prefab.h"
#include "game/level/sign_palette.h"

namespace gk {

class Enemy;

struct KindMark {
  std::string shape;  // an icon's picture name: "disc", "square", "diamond", ...
  glm::vec4 color{1};

  // The mark of a kind of that name whose template's Enemy is `kind` (nullptr: none known).
  [[nodiscard]] static KindMark Of(std::string_view name, const Enemy* kind,
                                   SignPaletteKind palette);
  // The same for a kind's template.
  [[nodiscard]] static KindMark Of(const Prefab& kind, SignPaletteKind palette);
  // The Enemy on a kind's template (its root, else the first below it), or nullptr.
  [[nodiscard]] static const Enemy* EnemyOf(const Prefab& kind);
};

// The shapes a kind's mark may take, each drawn by the interface's icons.
inline constexpr std::string_view kKindMarkShapes[] = {"disc",  "square",  "diamond", "triangle",
                                                       "wedge", "hexagon", "plus",    "shield"};

}  // namespace gk
