// DebugDraw: off costs nothing, shapes last one frame, wire shapes become lines of the right
// size.
#include "engine/render/debug_draw.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/context.h"

namespace gk {
namespace {

TEST(DebugDrawTest, OffKeepsNothingAndShapesLastOnlyTheirFrame) {
  Context context;
  Time& time = context.time();
  DebugDraw& debug = DebugDraw::Of(context);
  debug.DrawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
  EXPECT_TRUE(debug.empty());  // off by default

  debug.Toggle();
  time.BeginFrame(1.0f / 60);
  debug.DrawLine({0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1});
  debug.DrawQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0, 0.1f});
  EXPECT_EQ(debug.lines().size(), 1u);
  EXPECT_EQ(debug.triangles().size(), 2u);

  time.BeginFrame(1.0f / 60);
  EXPECT_TRUE(debug.empty());  // nothing drawn in this frame yet
  debug.DrawCube({0, 0, 0}, glm::vec3(0.2f), {1, 0, 0, 1});
  EXPECT_EQ(debug.cubes().size(), 1u);
  EXPECT_TRUE(debug.lines().empty());

  debug.Toggle();
  EXPECT_TRUE(debug.empty());
}

TEST(DebugDrawTest, WireShapesBecomeLinesOnTheirOutline) {
  DebugDraw debug;  // no clock: shapes stay until Clear
  debug.SetEnabled(true);
  debug.DrawWireSphere({1, 2, 3}, 2.5f, {1, 0, 0, 1});
  ASSERT_EQ(debug.lines().size(), 3u * DebugDraw::kSphereSegments);
  for (const DebugLine& l : debug.lines()) {
    EXPECT_NEAR(glm::distance(l.from, glm::vec3(1, 2, 3)), 2.5f, 1e-4f);
  }
  debug.Clear();
  debug.DrawWireCube({0, 0, 0}, {2, 4, 6}, {1, 1, 1, 1});
  ASSERT_EQ(debug.lines().size(), 12u);
  float total = 0;
  for (const DebugLine& l : debug.lines()) total += glm::distance(l.from, l.to);
  EXPECT_FLOAT_EQ(total, 4 * (2 + 4 + 6));
  debug.Clear();
  const glm::vec3 mesh[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}};  // one stray corner
  debug.DrawTriangles(mesh, {0, 1, 0, 0.1f});
  EXPECT_EQ(debug.triangles().size(), 1u);
}

}  // namespace
}  // namespace gk
