// Camera: rays through screen points, world <-> screen mappings, the GL matrices, the main
// camera.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/render/display.h"

namespace gk {
namespace {

constexpr float kPi = 3.14159265f;

// Where a ray meets the ground plane y = 0.
glm::vec3 GroundHit(const Ray& ray) {
  const float t = -ray.origin.y / ray.direction.y;
  return ray.origin + ray.direction * t;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    Display::Of(context).width = 1280;
    Display::Of(context).height = 720;
  }
  Camera* MakeCamera(const glm::vec3& eulerDegrees, const glm::vec3& position) {
    GameObject* o = scene.CreateObject("Camera");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(eulerDegrees);
    return o->AddComponent<Camera>();
  }
  Context context;
  Scene scene{context};
};

// A battle-camera-like view: pitched down 40 degrees, turned 30 degrees, orthographic size 6,
// looking at the ground point (10, 0, 5) from 20 units away. The expected ground points come
// from the rotation written out by hand: pitch p about x, then yaw w about y.
TEST_F(CameraTest, OrthographicRaysAtAnAngleHitTheGroundWhereTheViewShowsIt) {
  const float p = 40 * kPi / 180, w = 30 * kPi / 180;
  const glm::vec3 forward(std::cos(p) * std::sin(w), -std::sin(p), std::cos(p) * std::cos(w));
  const glm::vec3 right(std::cos(w), 0, -std::sin(w));
  const glm::vec3 up(std::sin(p) * std::sin(w), std::cos(p), std::sin(p) * std::cos(w));
  const glm::vec3 target(10, 0, 5);
  Camera* cam = MakeCamera({40, 30, 0}, target - forward * 20.0f);
  cam->orthographic = true;
  cam->orthographicSize = 6;
  const float halfW = 6 * 1280.0f / 720, halfH = 6;

  struct Case {
    glm::vec2 screen;
    float sx, sy;  // offset from the centre in half-extents
  } cases[] = {{{640, 360}, 0, 0}, {{0, 0}, -1, -1},    {{1280, 0}, 1, -1},
               {{0, 720}, -1, 1},  {{1280, 720}, 1, 1}, {{960, 540}, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << "," << c.screen.y);
    const Ray ray = cam->ScreenPointToRay(c.screen);
    ExpectNear(ray.direction, forward);  // orthographic: every ray runs along forward
    const glm::vec3 onView = target + right * (c.sx * halfW) + up * (c.sy * halfH);
    const glm::vec3 expected = onView - forward * (onView.y / forward.y);
    ExpectNear(GroundHit(ray), expected);
  }
}

TEST_F(CameraTest, TopDownOrthographicCornersCoverSizeTimesAspect) {
  Camera* cam = MakeCamera({90, 0, 0}, {0, 10, 0});
  cam->orthographic = true;
  cam->orthographicSize = 5;
  // Looking straight down with no yaw, the top of the screen is +z and its right is +x.
  ExpectNear(GroundHit(cam->ScreenPointToRay(glm::vec2(1280, 720))), {5 * 16.0f / 9, 0, 5});
  ExpectNear(GroundHit(cam->ScreenPointToRay(glm::vec2(0, 0))), {-5 * 16.0f / 9, 0, -5});
  // The ray starts on the near plane.
  EXPECT_NEAR(cam->ScreenPointToRay(glm::vec2(640, 360)).origin.y, 10 - cam->nearClipPlane, 1e-4f);
}

TEST_F(CameraTest, PerspectiveRaysFanOutByHalfTheFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {1, 2, 3});
  cam->fieldOfView = 60;
  const Ray centre = cam->ScreenPointToRay(glm::vec2(640, 360));
  ExpectNear(centre.direction, {0, 0, 1});
  const Ray top = cam->ScreenPointToRay(glm::vec2(640, 720));
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, glm::vec3(0, 0, 1)))), 30, 1e-3f);
  EXPECT_GT(top.direction.y, 0);
  EXPECT_NEAR(glm::length(top.direction), 1, 1e-5f);
}

TEST_F(CameraTest, WorldToScreenAndBackIsTheSamePoint) {
  for (bool ortho : {true, false}) {
    Camera* cam = MakeCamera({35, 20, 0}, {4, 12, -6});
    cam->orthographic = ortho;
    cam->orthographicSize = 7;
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(3, 1, 4), glm::vec3(-5, 0.5f, 2)}) {
      SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "perspective ") << world.x << ","
                                      << world.y << "," << world.z);
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_GT(screen.z, 0);  // in front
      ExpectNear(cam->ScreenToWorldPoint(screen), world);
      // A ray through that screen point passes through the world point.
      const Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
      const glm::vec3 toPoint = world - ray.origin;
      ExpectNear(glm::normalize(toPoint), glm::normalize(ray.direction));
    }
  }
}

TEST_F(CameraTest, PointLookedAtIsTheScreenCentreAtItsDistance) {
  Camera* cam = MakeCamera({40, 30, 0}, {0, 0, 0});
  cam->orthographic = true;
  const glm::vec3 target = cam->transform().forward() * 20.0f;
  ExpectNear(cam->WorldToScreenPoint(target), {640, 360, 20});
  EXPECT_LT(cam->WorldToScreenPoint(-target).z, 0);  // behind
}

// What the drawing layer relies on: the matrices put a world point at the same place on the
// screen as WorldToScreenPoint, with GL's depth range (-1 near, +1 far).
TEST_F(CameraTest, MatricesAgreeWithTheMappingsInGlClipSpace) {
  for (bool ortho : {true, false}) {
    SCOPED_TRACE(ortho ? "ortho" : "perspective");
    Camera* cam = MakeCamera({25, 60, 0}, {2, 8, -9});
    cam->orthographic = ortho;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100;
    const glm::mat4 vp = cam->viewProjectionMatrix();
    for (const glm::vec3 world : {glm::vec3(1, 0, 2), glm::vec3(-3, 2, 6)}) {
      const glm::vec4 clip = vp * glm::vec4(world, 1);
      const glm::vec3 ndc = glm::vec3(clip) / clip.w;
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR((ndc.x + 1) * 640, screen.x, 1e-2f);
      EXPECT_NEAR((ndc.y + 1) * 360, screen.y, 1e-2f);
    }
    const glm::vec3 f = cam->transform().forward();
    const glm::vec3 p = cam->transform().position();
    auto depthNdc = [&](float d) {
      const glm::vec4 clip = vp * glm::vec4(p + f * d, 1);
      return clip.z / clip.w;
    };
    EXPECT_NEAR(depthNdc(0.5f), -1, 1e-4f);
    EXPECT_NEAR(depthNdc(100), 1, 1e-3f);
    EXPECT_LT(depthNdc(10), depthNdc(20));  // farther is deeper: GL_LESS works
  }
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsDisabledOnes) {
  Camera* first = MakeCamera({}, {});
  Camera* tagged = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(scene), first);
  tagged->gameObject()->tag = Camera::kMainCameraTag;
  EXPECT_EQ(Camera::main(scene), tagged);
  tagged->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(scene), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
}

TEST_F(CameraTest, ZeroSizeFromAFileStaysFinite) {
  Camera* cam = MakeCamera({90, 0, 0}, {0, 10, 0});
  cam->orthographic = true;
  cam->orthographicSize = 0;
  const glm::vec3 s = cam->WorldToScreenPoint({1, 0, 1});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  const Ray r = cam->ScreenPointToRay(glm::vec2(10, 10));
  EXPECT_TRUE(std::isfinite(r.origin.x) && std::isfinite(r.direction.y));
}

}  // namespace
}  // namespace gk
