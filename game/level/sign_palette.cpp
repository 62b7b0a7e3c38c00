// SignPalette: the two palettes of the field's signs and the run's choice.
#include "game/level/sign_palette.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"

namespace gk {

namespace {

// Standard: a lime-white frame for yes, a red one for no, both over a near-black edge. The
// fills, routes and icons are the level's and templates' own (Pick never reads them here).
const SignColors kStandard{
    .acceptedFrame = {0.7f, 1, 0.55f, 1},
    .refusedFrame = {1, 0.3f, 0.25f, 1},
    .frameEdge = {0.04f, 0.05f, 0.04f, 1},
};

// Colour-blind: sky blue for yes and orange for no (apart for every kind of colour
// blindness, and apart in lightness too), the routes in blue against vermilion and yellow,
// the icons bluish green against reddish purple.
const SignColors kColourBlind{
    .acceptedFrame = {0.45f, 0.8f, 1, 1},
    .refusedFrame = {0.92f, 0.42f, 0, 1},
    .frameEdge = {0.04f, 0.04f, 0.08f, 1},
    .acceptedFill = {0.35f, 0.7f, 0.95f, 0.5f},
    .refusedFill = {0.9f, 0.45f, 0, 0.6f},
    .route = {0.35f, 0.7f, 0.95f, 0.9f},
    .blockedRoute = {0.85f, 0.4f, 0, 0.95f},
    .enemyRoutes = {0.95f, 0.9f, 0.25f, 0.8f},
    .spawnArc = {0.85f, 0.4f, 0, 0.9f},
    .spawnWays = {1, 1, 1, 0.75f},
    .poisonIcon = {0, 0.62f, 0.45f, 1},
    .weaknessIcon = {0.8f, 0.47f, 0.65f, 1},
};

float Linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const glm::vec4& c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

SignPalette& SignPalette::Of(Context& context) {
  if (SignPalette* p = context.Find<SignPalette>()) return *p;
  return context.Own<SignPalette>();
}

const SignColors& SignPalette::ColorsOf(SignPaletteKind kind) {
  return kind == SignPaletteKind::kColourBlind ? kColourBlind : kStandard;
}

void SignPalette::Set(SignPaletteKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  ++version_;
}

glm::vec4 SignPalette::IconColor(std::string_view picture, const glm::vec4& own) const {
  if (kind_ == SignPaletteKind::kStandard) return own;
  if (picture.find("poison") != std::string_view::npos) return colors().poisonIcon;
  if (picture.find("weak") != std::string_view::npos) return colors().weaknessIcon;
  return own;
}

float ContrastRatio(const glm::vec4& a, const glm::vec4& b) {
  const float la = Luminance(a);
  const float lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace gk
