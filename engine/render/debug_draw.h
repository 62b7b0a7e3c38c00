// DebugDraw: the debug overlay. Code draws lines, cubes, wire spheres and translucent filled
// quads and meshes into it during a frame; the drawing layer shows them over the scene (depth
// tested) in that frame's picture, and they are gone in the next frame: the first thing drawn
// in a new frame clears the previous frame's shapes. Off by default (the window toggles it
// with F3); while off, drawing calls cost nothing and keep nothing.
//
// Everything reaches the drawing layer as three lists: lines (wire cubes and wire spheres
// already broken into lines), filled triangles, and solid cubes.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace gk {

class Context;
class Time;

struct DebugLine {
  glm::vec3 from{0};
  glm::vec3 to{0};
  glm::vec4 color{1};
};

struct DebugTriangle {
  glm::vec3 a{0}, b{0}, c{0};
  glm::vec4 color{1};
};

struct DebugCube {
  glm::vec3 center{0};
  glm::vec3 size{1};  // edge lengths, axis-aligned
  glm::vec4 color{1};
};

class DebugDraw {
 public:
  static constexpr int kSphereSegments = 24;  // line segments per circle of a wire sphere

  // Frames are told apart by `clock`'s frame count; without a clock the shapes stay until
  // Clear.
  explicit DebugDraw(const Time* clock = nullptr) : clock_(clock) {}

  // The run's overlay: the one in the context, else a new one (on the run's clock) put there.
  static DebugDraw& Of(Context& context);

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void Toggle() { SetEnabled(!enabled_); }

  void DrawLine(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color);
  void DrawRay(const glm::vec3& from, const glm::vec3& direction, const glm::vec4& color);
  void DrawCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color);
  void DrawWireCube(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color);
  void DrawWireSphere(const glm::vec3& center, float radius, const glm::vec4& color);
  // A filled quadrilateral a-b-c-d (two triangles: a b c and a c d).
  void DrawQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                const glm::vec4& color);
  // A filled mesh: every three points make one triangle (a trailing remainder is ignored).
  void DrawTriangles(std::span<const glm::vec3> corners, const glm::vec4& color);

  // This frame's shapes (empty when nothing was drawn in this frame yet).
  [[nodiscard]] const std::vector<DebugLine>& lines() const;
  [[nodiscard]] const std::vector<DebugTriangle>& triangles() const;
  [[nodiscard]] const std::vector<DebugCube>& cubes() const;
  [[nodiscard]] bool empty() const {
    return lines().empty() && triangles().empty() && cubes().empty();
  }
  // Drops every shape (keeps the lists' capacity).
  void Clear();

 private:
  // False when off; clears the lists when they belong to an older frame.
  bool Accepting();
  // The kept shapes were drawn in the clock's current frame.
  [[nodiscard]] bool current() const;

  inline static const std::vector<DebugLine> kNoLines{};          // for a stale frame
  inline static const std::vector<DebugTriangle> kNoTriangles{};  // for a stale frame
  inline static const std::vector<DebugCube> kNoCubes{};          // for a stale frame

  const Time* clock_;                     // whose frame count tells frames apart
  bool enabled_ = false;                  // drawing calls keep nothing while off
  std::int64_t shapesFrame_ = -1;         // the frame the kept shapes were drawn in
  std::vector<DebugLine> lines_;          // including broken-up wire shapes
  std::vector<DebugTriangle> triangles_;  // filled quads and meshes
  std::vector<DebugCube> cubes_;          // solid cubes
};

}  // namespace gk
