// ShadowFit: where the directional light's shadow map looks and how finely. The map covers the
// field the camera sees (the scene's bounds cut to the part of the view between the scene's
// lowest and highest points), fitted tightly in the light's own view, so its texels fall on
// ground someone looks at; its depth range takes in every caster that can shade that field.
// From how many screen pixels a texel spans follows how wide the filter of its edges must be.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gk::sdl {

struct Box {
  glm::vec3 lo{0};
  glm::vec3 hi{0};
  [[nodiscard]] bool empty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
};

// The part of `scene` inside the view volume of `viewProjection`, as a box: its height is the
// scene's, its width and depth those of the view volume where it passes through that height.
// Empty when the view misses the scene.
[[nodiscard]] Box VisibleField(const glm::mat4& viewProjection, const Box& scene);

struct LightFit {
  bool valid = false;
  glm::mat4 viewProjection{1};  // world -> the shadow map's clip space
  glm::vec2 extent{0};          // world units the map spans across (its x and y)
  float depth = 0;              // world units from its near plane to its far one
};

// The light's orthographic view, travelling along `direction`, that holds all of `field` in its
// width and height (with `margin` world units around) and all of `casters` in its depth.
[[nodiscard]] LightFit FitShadowMap(const glm::vec3& direction, const Box& field,
                                    const Box& casters, float margin);

// Texels a side of a shadow map for a field `fieldPixels` screen pixels across, at most `most`
// (the quality level's) and at least 256, in powers of two from 256: one texel a pixel is as
// fine as the screen can show. The map in use, `current` texels, grows as soon as the field
// needs more and shrinks only once the field needs less than 0.4 of it, so a view that hovers
// about a step does not remake the map every frame.
[[nodiscard]] int ShadowMapSize(int most, int current, float fieldPixels);

// Filter taps of a shadow edge for a texel that spans `pixelsPerTexel` screen pixels: one while
// a texel spans at most two pixels (the depth comparison's own 2 x 2 blend then softens the
// edge over a texel, as soft as a smoothed silhouette), else four (softened over three texels,
// so large texels do not show as steps).
[[nodiscard]] constexpr int ShadowTaps(float pixelsPerTexel) {
  return pixelsPerTexel <= 2.0f ? 1 : 4;
}

}  // namespace gk::sdl
