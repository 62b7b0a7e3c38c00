// DebugDraw: the overlay's shapes of the current frame.
#include "engine/render/debug_draw.h"

#include <cmath>

#include "engine/core/context.h"
#include "engine/core/time.h"

namespace gk {

// The overlay keeps a pointer to the context's clock, so that clock must outlive it.
DebugDraw& DebugDraw::Of(Context& context) {
  if (DebugDraw* d = context.Find<DebugDraw>()) return *d;
  return context.Own<DebugDraw>(&context.time());
}

void DebugDraw::SetEnabled(bool enabled) {
  enabled_ = enabled;
  // The getters do not look at enabled_, so without this the shapes already drawn would stay
  // visible for the rest of the frame.
  if (!enabled_) Clear();
}

void DebugDraw::Clear() {
  lines_.clear();
  triangles_.clear();
  cubes_.clear();
}

// Every drawing call must pass through here before it adds a shape. If the last shapes are from
// frame 7, the first call in frame 8 empties the lists and records 8; later calls in frame 8 then
// add to them.
bool DebugDraw::Accepting() {
  if (!enabled_) return false;
  if (clock_ && clock_->frameCount() != shapesFrame_) {
    Clear();
    shapesFrame_ = clock_->frameCount();
  }
  return true;
}

// Covers a frame in which nothing has been drawn: the lists still hold old shapes, since only a
// drawing call clears them, and the getters hand out the empty lists instead.
bool DebugDraw::current() const { return !clock_ || clock_->frameCount() == shapesFrame_; }

const std::vector<DebugLine>& DebugDraw::lines() const { return current() ? lines_ : kNoLines; }
const std::vector<DebugTriangle>& DebugDraw::triangles() const {
  return current() ? triangles_ : kNoTriangles;
}
const std::vector<DebugCube>& DebugDraw::cubes() const { return current() ? cubes_ : kNoCubes; }

void DebugDraw::DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color) {
  if (!Accepting()) return;
  lines_.push_back({from, to, color});
}

void DebugDraw::DrawRay(const glm::vec3& from, const glm::vec3& direction, const glm::vec4& color) {
  // The ray is drawn as long as direction is; a unit vector gives a line one unit long.
  DrawLine(from, from + direction, color);
}

void DebugDraw::DrawCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
  if (!Accepting()) return;
  cubes_.push_back({center, size, color});
}

void DebugDraw::DrawWireCube(const glm::vec3& center, const glm::vec3& size,
                             const glm::vec4& color) {
  if (!Accepting()) return;
  const glm::vec3 h = size * 0.5f;
  // Corner i has x, y, z at +h where bit 0, 1, 2 of i is set; edges join corners one bit apart.
  auto corner = [&](int i) {
    return center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  };
  for (int i = 0; i < 8; ++i) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      // Only the corner with the bit clear draws the edge, so each of the 12 edges appears once.
      // Corner 0 joins 1, 2 and 4; corner 7 starts none.
      if (!(i & bit)) lines_.push_back({corner(i), corner(i | bit), color});
    }
  }
}

void DebugDraw::DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color) {
  if (!Accepting()) return;
  constexpr float kStep = 6.283185307f / kSphereSegments;
  // Three great circles, one around each axis.
  for (int axis = 0; axis < 3; ++axis) {
    auto point = [&](int k) {
      const float a = kStep * static_cast<float>(k);
      const float c = std::cos(a) * radius;
      const float s = std::sin(a) * radius;
      if (axis == 0) return center + glm::vec3(0, c, s);
      if (axis == 1) return center + glm::vec3(c, 0, s);
      return center + glm::vec3(c, s, 0);
    };
    // 24 steps of 15 degrees each; the last one ends at point(24), a full turn, which closes the
    // circle. A sphere adds 72 lines.
    for (int k = 0; k < kSphereSegments; ++k) lines_.push_back({point(k), point(k + 1), color});
  }
}

void DebugDraw::DrawQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                         const glm::vec3& d, const glm::vec4& color) {
  if (!Accepting()) return;
  // Both halves share the diagonal a-c, so the corners must be given in order around the outline.
  triangles_.push_back({a, b, c, color});
  triangles_.push_back({a, c, d, color});
}

void DebugDraw::DrawTriangles(std::span<const glm::vec3> corners, const glm::vec4& color) {
  if (!Accepting()) return;
  // Adding to i rather than subtracting from the unsigned size keeps an empty span from wrapping
  // around. Seven points give triangles at 0 and 3, and the seventh is dropped.
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    triangles_.push_back({corners[i], corners[i + 1], corners[i + 2], color});
  }
}

}  // namespace gk
