// KindMark: a kind's shape and colour from its template, or made from its name.
#include "game/level/kind_mark.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "engine/core/game_object.h"
#include "game/enemies/enemy.h"

namespace gk {

namespace {

// Colours for kinds without their own, apart for every kind of colour blindness (the
// Okabe-Ito set, less its black, which would vanish on the dark card).
constexpr glm::vec4 kColourBlindSet[] = {
    {0.9f, 0.6f, 0, 1},  {0.34f, 0.71f, 0.91f, 1}, {0, 0.62f, 0.45f, 1},   {0.94f, 0.89f, 0.26f, 1},
    {0, 0.45f, 0.7f, 1}, {0.84f, 0.37f, 0, 1},     {0.8f, 0.47f, 0.65f, 1}};

bool Known(std::string_view shape) {
  return std::find(std::begin(kKindMarkShapes), std::end(kKindMarkShapes), shape) !=
         std::end(kKindMarkShapes);
}

bool Set(const glm::vec4& c) { return c.a > 0; }

}  // namespace

const Enemy* KindMark::EnemyOf(const Prefab& kind) {
  if (!kind) return nullptr;
  const Enemy* e = kind.root->GetComponent<Enemy>();
  return e ? e : kind.root->GetComponentInChildren<Enemy>(true);
}

KindMark KindMark::Of(std::string_view name, const Enemy* kind, SignPaletteKind palette) {
  const std::size_t h = std::hash<std::string_view>{}(name);
  KindMark mark;
  mark.shape = kind && Known(kind->markShape)
                   ? kind->markShape
                   : std::string(kKindMarkShapes[h % std::size(kKindMarkShapes)]);
  const glm::vec4 standard = kind && Set(kind->markColor)
                                 ? kind->markColor
                                 : glm::vec4(0.4f + 0.5f * static_cast<float>(h / 8 % 7) / 6,
                                             0.4f + 0.5f * static_cast<float>(h / 56 % 7) / 6,
                                             0.4f + 0.5f * static_cast<float>(h / 392 % 7) / 6, 1);
  if (palette == SignPaletteKind::kStandard) {
    mark.color = standard;
  } else {
    mark.color = kind && Set(kind->markColorBlind)
                     ? kind->markColorBlind
                     : kColourBlindSet[h / 8 % std::size(kColourBlindSet)];
  }
  return mark;
}

KindMark KindMark::Of(const Prefab& kind, SignPaletteKind palette) {
  const std::string_view name =
      kind.name.empty() && kind.root ? std::string_view(kind.root->name()) : kind.name;
  return Of(name, EnemyOf(kind), palette);
}

}  // namespace gk
