// The shadow map's fit: it holds every point of the field the camera sees, the field is cut to
// the view, and every caster's depth fits in.
#include "engine/sdl/shadow_fit.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

namespace gk::sdl {
namespace {

// A game camera: perspective, tilted down over the field from behind its near edge.
glm::mat4 TiltedCamera(const glm::vec3& eye, const glm::vec3& at) {
  return glm::perspective(glm::radians(40.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
         glm::lookAt(eye, at, glm::vec3(0, 1, 0));
}

// Points of `scene` the camera sees: rays through random pixels, met with random heights
// between the scene's bottom and top.
std::vector<glm::vec3> SeenPoints(const glm::mat4& viewProjection, const Box& scene) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  const glm::mat4 inverse = glm::inverse(viewProjection);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 4000; ++i) {
    const glm::vec2 ndc(unit(random) * 2 - 1, unit(random) * 2 - 1);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1, 1),
              farPoint = inverse * glm::vec4(ndc, 1, 1);
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w,
                    to = glm::vec3(farPoint) / farPoint.w;
    const float y = scene.lo.y + unit(random) * (scene.hi.y - scene.lo.y);
    if ((from.y - y) * (to.y - y) > 0) continue;
    const glm::vec3 p = from + (to - from) * ((y - from.y) / (to.y - from.y));
    if (glm::any(glm::lessThan(p, scene.lo)) || glm::any(glm::greaterThan(p, scene.hi))) continue;
    points.push_back(p);
  }
  return points;
}

TEST(ShadowFit, TheFieldInViewHoldsEverySeenPointAndIsCutToTheView) {
  const Box scene{{-200, 0, -200}, {200, 6, 200}};  // a wide ground, towers up to 6 high
  const glm::mat4 camera = TiltedCamera({0, 30, -25}, {0, 0, 0});
  const Box field = VisibleField(camera, scene);
  ASSERT_FALSE(field.empty());
  const std::vector<glm::vec3> seen = SeenPoints(camera, scene);
  ASSERT_GT(seen.size(), 1000u);
  for (const glm::vec3& p : seen) {
    ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, field.lo - 1e-3f)) &&
                glm::all(glm::lessThanEqual(p, field.hi + 1e-3f)))
        << p.x << " " << p.y << " " << p.z;
  }
  // Far smaller than the ground: about what the camera shows of it.
  EXPECT_LT((field.hi.x - field.lo.x) * (field.hi.z - field.lo.z), 0.1f * 400 * 400);
  EXPECT_EQ(field.lo.y, 0);
  EXPECT_EQ(field.hi.y, 6);

  // A camera that looks up into the sky sees none of it.
  EXPECT_TRUE(VisibleField(TiltedCamera({0, 30, 0}, {0, 60, 10}), scene).empty());
}

TEST(ShadowFit, TheLightsViewHoldsTheFieldAndEveryCastersDepthFromAnySide) {
  const Box scene{{-60, -1, -60}, {60, 12, 60}};
  const glm::mat4 camera = TiltedCamera({5, 28, -20}, {5, 0, 4});
  const Box field = VisibleField(camera, scene);
  ASSERT_FALSE(field.empty());
  const std::vector<glm::vec3> seen = SeenPoints(camera, scene);
  const glm::vec3 lights[] = {{0, -1, 0},        {0.3f, -1, 0.5f}, {-1, -0.4f, 0.2f},
                              {0.2f, -0.05f, 1}, {0, -1, 0.001f},  {-0.5f, -0.8f, -0.6f}};
  for (const glm::vec3& light : lights) {
    const LightFit fit = FitShadowMap(light, field, scene, 0.5f);
    ASSERT_TRUE(fit.valid);
    auto clip = [&](const glm::vec3& p) {
      const glm::vec4 c = fit.viewProjection * glm::vec4(p, 1);
      return glm::vec3(c) / c.w;
    };
    for (const glm::vec3& p : seen) {
      const glm::vec3 c = clip(p);
      ASSERT_LE(glm::max(std::abs(c.x), std::max(std::abs(c.y), std::abs(c.z))), 1.0f)
          << "light " << light.x << " " << light.y << " " << light.z << ": seen point " << p.x
          << " " << p.y << " " << p.z;
    }
    // Every caster of the scene, seen or not, lies within the depth range; only those over
    // the field need lie within its width.
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner((i & 1) ? scene.hi.x : scene.lo.x, (i & 2) ? scene.hi.y : scene.lo.y,
                             (i & 4) ? scene.hi.z : scene.lo.z);
      EXPECT_LE(std::abs(clip(corner).z), 1.0f);
    }
  }
  // Straight down, the map spans the field and its margin, no more.
  const LightFit down = FitShadowMap({0, -1, 0}, field, scene, 0.5f);
  const glm::vec2 across(field.hi.x - field.lo.x + 1, field.hi.z - field.lo.z + 1);
  EXPECT_NEAR(std::max(down.extent.x, down.extent.y), std::max(across.x, across.y), 1e-3f);
  EXPECT_NEAR(std::min(down.extent.x, down.extent.y), std::min(across.x, across.y), 1e-3f);
  EXPECT_NEAR(down.depth, 13 + 1, 1e-3f);

  EXPECT_FALSE(FitShadowMap({0, -1, 0}, Box{glm::vec3(1), glm::vec3(-1)}, scene, 0.5f).valid);
}

// The map is as fine as the field's pixels and no finer, within the level's size; it grows at
// once and shrinks only well past a step.
TEST(ShadowFit, TheMapSizeFollowsTheFieldsPixelsWithinTheLevelsSize) {
  const struct {
    int most, current;
    float fieldPixels;
    int expected;
  } cases[] = {
      {1024, 1024, 1680, 1024},  // High at 720p: the level's size holds it back
      {4096, 0, 1680, 2048},     // Ultra's first frame at 720p: no finer than the screen
      {4096, 2048, 2100, 4096},  // the field grows past the map: at once
      {4096, 2048, 1000, 2048},  // a little under a step: the map stays
      {4096, 2048, 700, 1024},   // well under: it shrinks
      {1024, 512, 90, 256},      // never below 256
      {1500, 1024, 1400, 1500},  // a level's size that is no power of two is its most
      {0, 1024, 1680, 0},        // no shadows
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShadowMapSize(c.most, c.current, c.fieldPixels), c.expected)
        << c.most << " " << c.current << " " << c.fieldPixels;
  }
}

}  // namespace
}  // namespace gk::sdl
