// ShadowFit: the field in view and the light's view fitted to it.
#include "engine/sdl/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace gk::sdl {

// Fits the shadow map in steps: VisibleField boxes the part of the scene in view, FitShadowMap
// wraps a light's orthographic view around such a box, and ShadowMapSize picks a resolution from
// the field's width in screen pixels. All three keep no state, so the map's current size is passed
// in.
Box VisibleField(const glm::mat4& viewProjection, const Box& scene) {
  // Returned inverted because a default Box, with lo equal to hi, does not count as empty.
  if (scene.empty()) return {glm::vec3(1), glm::vec3(-1)};
  const glm::mat4 inverse = glm::inverse(viewProjection);
  glm::vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p =
        inverse * glm::vec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1, 1);
    corner[i] = glm::vec3(p) / (std::abs(p.w) < 1e-12f ? 1e-12f : p.w);
  }
  // The view volume cut by the slab of the scene's heights is a convex solid whose corners are
  // the volume's corners inside the slab and the points where its edges cross the slab's faces.
  constexpr float kMax = std::numeric_limits<float>::max();
  glm::vec2 lo(kMax), hi(-kMax);
  auto take = [&](const glm::vec3& p) {
    lo = glm::min(lo, glm::vec2(p.x, p.z));
    hi = glm::max(hi, glm::vec2(p.x, p.z));
  };
  const float bottom = scene.lo.y, top = scene.hi.y;
  for (int a = 0; a < 8; ++a) {
    // Corners whose numbers differ in one bit share an edge; skipping those with the bit set
    // visits each of the 12 edges once.
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (a & bit) continue;
      const glm::vec3 from = corner[a], to = corner[a | bit];
      const float dy = to.y - from.y;
      float t0 = 0, t1 = 1;
      // A level edge lies wholly inside the slab or wholly outside, and dividing by its dy would
      // blow up.
      if (std::abs(dy) < 1e-9f) {
        if (from.y < bottom || from.y > top) continue;
      } else {
        // An edge from height 10 to -10 through a slab of 0 to 4 gives t0 = 0.5 and t1 = 0.3,
        // swapped to run from 0.3 to 0.5.
        t0 = (bottom - from.y) / dy;
        t1 = (top - from.y) / dy;
        if (t0 > t1) std::swap(t0, t1);
        t0 = std::max(t0, 0.0f);
        t1 = std::min(t1, 1.0f);
        if (t0 > t1) continue;
      }
      take(from + (to - from) * t0);
      take(from + (to - from) * t1);
    }
  }
  // The y of the 2D lo and hi holds world z. If no edge met the slab they are still at their
  // inverted start, so the box comes out empty.
  Box field{{std::max(lo.x, scene.lo.x), bottom, std::max(lo.y, scene.lo.z)},
            {std::min(hi.x, scene.hi.x), top, std::min(hi.y, scene.hi.z)}};
  if (field.empty()) return {glm::vec3(1), glm::vec3(-1)};
  return field;
}

LightFit FitShadowMap(const glm::vec3& direction, const Box& field, const Box& casters,
                      float margin) {
  LightFit fit;
  if (field.empty() || glm::length(direction) < 1e-6f) return fit;
  const glm::vec3 dir = glm::normalize(direction);
  // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light takes z
  // instead.
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::vec3 centre = (field.lo + field.hi) * 0.5f;
  const glm::mat4 view = glm::lookAt(centre - dir, centre, up);
  constexpr float kMax = std::numeric_limits<float>::max();
  glm::vec3 lo(kMax), hi(-kMax);
  // Casters widen only the depth range: one far outside the field still casts into it without
  // stretching the texels.
  auto corners = [&](const Box& box, bool across) {
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 p((i & 1) ? box.hi.x : box.lo.x, (i & 2) ? box.hi.y : box.lo.y,
                        (i & 4) ? box.hi.z : box.lo.z);
      const glm::vec3 v = glm::vec3(view * glm::vec4(p, 1));
      if (across) {
        lo.x = std::min(lo.x, v.x), hi.x = std::max(hi.x, v.x);
        lo.y = std::min(lo.y, v.y), hi.y = std::max(hi.y, v.y);
      }
      lo.z = std::min(lo.z, v.z), hi.z = std::max(hi.z, v.z);
    }
  };
  corners(field, true);
  if (!casters.empty()) corners(casters, false);
  lo -= glm::vec3(margin);
  hi += glm::vec3(margin);
  // The view looks down -z: the nearest point has the largest z.
  const glm::mat4 projection = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z, -lo.z);
  fit.valid = true;
  fit.viewProjection = projection * view;
  fit.extent = glm::vec2(hi.x - lo.x, hi.y - lo.y);
  fit.depth = hi.z - lo.z;
  return fit;
}

int ShadowMapSize(int most, int current, float fieldPixels) {
  if (most <= 0) return 0;
  int size = 256;
  while (static_cast<float>(size) < fieldPixels && size < most) size *= 2;
  // The doubling can overshoot a limit that is not a power of two: with `most` 1500 it reaches
  // 2048 and is cut to 1500.
  size = std::min(size, most);
  // A 1024 map stays for a field of 450 pixels, above 409.6, though 512 would do; at 400 it drops
  // to 512.
  if (current > 0 && current <= most && size < current &&
      fieldPixels >= 0.4f * static_cast<float>(current))
    return current;
  return size;
}

}  // namespace gk::sdl
