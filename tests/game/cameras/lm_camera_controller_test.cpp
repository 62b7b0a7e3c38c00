// The map camera: panning within its bounds, the wheel's zoom target, easing at its rate, and
// the target's z carried through the object's local space.
#include "game/cameras/lm_camera_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/display.h"

#include "tests/game/cameras/camera_rig.h"

namespace gk {
namespace {

using testing::Attach;
using testing::CameraRig;

constexpr glm::vec2 kCentre{640, 360};
constexpr glm::vec3 kStart{0, 0, -20};  // the map camera's world position in the rig

struct Settings {
  float sensitivity = 1;
  float foollowVel = 5;
  float maxX = 5;
  float maxY = 3;
  glm::vec3 scale{1};
};

// The map camera sits on the rig's main camera object; the rig itself stands unrotated.
void AddMapCamera(CameraRig& rig, const Settings& s) {
  rig.rigEuler = {0, 0, 0};
  rig.setUp = [s](Scene& scene, GameObject&) {
    GameObject* o = scene.Find("MainCamera");
    o->transform().SetLocalScale(s.scale);
    auto* c = Attach<LMCameraController>(*o);
    c->sensitivity = s.sensitivity;
    c->foollowVel = s.foollowVel;
    c->maxX = s.maxX;
    c->maxY = s.maxY;
  };
}

LMCameraController& Map(CameraRig& rig) {
  return *rig.scene().Find("MainCamera")->GetComponent<LMCameraController>();
}
glm::vec3 Position(CameraRig& rig) {
  return rig.scene().Find("MainCamera")->transform().position();
}

// Holds the right button from frame 1 and moves the pointer by each step in turn, one frame
// each, from frame 2.
void Drags(CameraRig& rig, const std::vector<glm::vec2>& steps) {
  rig.script.AtFrame(0).MoveMouse(kCentre);
  rig.script.AtFrame(1).PressMouse(1);
  glm::vec2 at = kCentre;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    at += steps[i];
    rig.script.AtFrame(2 + static_cast<std::int64_t>(i)).MoveMouse(at);
  }
}

void ExpectNear(glm::vec3 got, glm::vec3 want, float tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(LMCameraController, StartsAtRest) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {});
  rig.Load();
  rig.Frames(30);
  EXPECT_EQ(Map(rig).cam(), rig.Cam("MainCamera"));
  EXPECT_FLOAT_EQ(Map(rig).wheel(), 10);
  ExpectNear(Map(rig).translation(), kStart, 1e-6f);
  ExpectNear(Position(rig), kStart, 1e-6f);
  EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, 10);
}

TEST(LMCameraController, PanOffsetsStayWithinTheirBounds) {
  struct Case {
    const char* name;
    float maxX, maxY;
    float sensitivity;
    std::vector<glm::vec2> steps;  // pixels; 0.1 axis units each, up positive
    float mouseX, mouseY;
  };
  const Case cases[] = {
      {"no bounds set", 0, 0, 1, {{100, 50}}, 0, 0},
      {"inside", 5, 3, 1, {{30, 20}}, 3, -2},
      {"sensitivity 2", 5, 3, 2, {{10, -10}}, 2, 2},
      {"past both bounds", 5, 3, 1, {{100, -100}}, 5, 3},
      {"past the lower bounds", 5, 3, 1, {{-100, 100}}, -5, -3},
      // The offset is stored clamped: dragging back leaves the bound at once.
      {"back from a bound", 5, 3, 1, {{100, 0}, {-10, 0}}, 4, 0},
      {"accumulated", 5, 3, 1, {{10, 0}, {10, 0}, {10, 10}}, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddMapCamera(rig, {.sensitivity = c.sensitivity, .maxX = c.maxX, .maxY = c.maxY});
    rig.Load();
    Drags(rig, c.steps);
    rig.Frames(2 + static_cast<int>(c.steps.size()));
    EXPECT_NEAR(Map(rig).mouseX(), c.mouseX, 1e-4);
    EXPECT_NEAR(Map(rig).mouseY(), c.mouseY, 1e-4);
    // The target follows from the offsets alone; z is carried over.
    ExpectNear(Map(rig).translation(), {-c.mouseX, c.mouseY, kStart.z}, 1e-4f);
    rig.Frames(120);
    ExpectNear(Position(rig), {-c.mouseX, c.mouseY, kStart.z}, 1e-3f);
  }
}

TEST(LMCameraController, MovingWithoutTheRightButtonDoesNotPan) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {});
  rig.Load();
  rig.script.AtFrame(0).MoveMouse(kCentre);
  rig.script.AtFrame(1).PressMouse(0);
  rig.script.AtFrame(2).MoveMouse(kCentre + glm::vec2(30, 20));
  rig.Frames(3);
  EXPECT_FLOAT_EQ(Map(rig).mouseX(), 0);
  EXPECT_FLOAT_EQ(Map(rig).mouseY(), 0);
  ExpectNear(Map(rig).translation(), kStart, 1e-6f);
}

// Within the zoom limits (3 .. 14 by default): a turn past one stops there.
TEST(LMCameraController, TheWheelMovesTheZoomTargetByMinusFiveAUnitWithinTheLimits) {
  struct Case {
    float notches;  // 0.1 axis units each
    float sensitivity;
    float wheel;
  };
  const Case cases[] = {{1, 1, 9.5f}, {1, 3, 9.5f}, {-4, 1, 12}, {30, 1, 3}, {-30, 1, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notches);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddMapCamera(rig, {.sensitivity = c.sensitivity, .foollowVel = 1000});
    rig.Load();
    rig.script.AtFrame(1).Wheel(c.notches);
    rig.Frames(2);
    EXPECT_NEAR(Map(rig).wheel(), c.wheel, 1e-4);
    EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, c.wheel, 1e-4);
  }
}

TEST(LMCameraController, EasesAtFrameTimeTimesFollowVelAndJumpsFromOne) {
  struct Case {
    float foollowVel;
    float share;  // of the way covered in one 1/60 s frame
  };
  const Case cases[] = {{5, 5.0f / 60}, {30, 0.5f}, {60, 1}, {600, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foollowVel);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddMapCamera(rig, {.foollowVel = c.foollowVel});
    rig.Load();
    Drags(rig, {{50, -30}});         // to offsets (5, 3)
    rig.script.AtFrame(2).Wheel(4);  // to size 8
    rig.Frames(3);
    EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 10 - 2 * c.share, 1e-4);
    ExpectNear(Position(rig), kStart + (glm::vec3(-5, 3, kStart.z) - kStart) * c.share, 1e-4f);
  }
}

TEST(LMCameraController, AtTimeScaleZeroTheTargetsMoveAndTheCameraStandsStill) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {});
  rig.Load();
  rig.time().SetTimeScale(0);
  Drags(rig, {{30, 20}});
  rig.script.AtFrame(2).Wheel(2);
  rig.Frames(60);
  EXPECT_NEAR(Map(rig).mouseX(), 3, 1e-4);
  EXPECT_NEAR(Map(rig).wheel(), 9, 1e-4);
  ExpectNear(Position(rig), kStart, 1e-6f);
  EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, 10);
  rig.time().SetTimeScale(1);
  rig.Frames(120);
  ExpectNear(Position(rig), {-3, -2, kStart.z}, 1e-3f);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 9, 1e-3);
}

TEST(LMCameraController, TheTargetPassesThroughTheObjectsLocalSpaceEveryHeldFrame) {
  // Scale 2: the inverse halves the whole target, the carried z included, every frame the
  // button is held, whether or not the mouse moves.
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {.scale = glm::vec3(2)});
  rig.Load();
  Drags(rig, {{20, 10}});  // held from frame 1, offsets (2, -1) from frame 2
  rig.Frames(2);
  ExpectNear(Map(rig).translation(), {0, 0, -10}, 1e-4f);  // held, not moved yet
  rig.Frames(1);
  ExpectNear(Map(rig).translation(), {-1, -0.5f, -5}, 1e-4f);
  rig.Frames(1);  // held, no movement
  ExpectNear(Map(rig).translation(), {-1, -0.5f, -2.5f}, 1e-4f);
  rig.script.AtFrame(rig.frame()).ReleaseMouse(1);
  rig.Frames(3);  // released: the target stays
  ExpectNear(Map(rig).translation(), {-1, -0.5f, -2.5f}, 1e-4f);
}

TEST(LMCameraController, WithoutACameraOnlyThePositionEases) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  rig.rigEuler = {0, 0, 0};
  rig.setUp = [](Scene& scene, GameObject&) {
    auto* c = Attach<LMCameraController>(*scene.CreateObject("Map"));
    c->maxX = 5;
    c->maxY = 5;
  };
  rig.Load();
  Drags(rig, {{30, 0}});
  rig.script.AtFrame(2).Wheel(2);
  rig.Frames(120);
  LMCameraController& map = *rig.scene().Find("Map")->GetComponent<LMCameraController>();
  EXPECT_EQ(map.cam(), nullptr);
  EXPECT_NEAR(map.wheel(), 3, 1e-4) << "the scene's 0 less one, held at the closest zoom";
  EXPECT_NEAR(rig.scene().Find("Map")->transform().position().x, -3, 1e-3);
}

// The campaign map's grab: whatever drags it (the right button, the left one pressed on the map,
// a finger) and whatever the zoom, the ground point first under the pointer stays under it
// every frame of the drag, until an offset reaches its bound.
TEST(LMCameraController, AGrabbedMapKeepsTheGroundPointUnderThePointer) {
  enum class By { kRight, kLeft, kFinger };
  struct Case {
    const char* name;
    By by;
    float size;  // the orthographic size while dragging
  };
  const Case cases[] = {{"right button", By::kRight, 10},
                        {"left button on the map", By::kLeft, 10},
                        {"one finger", By::kFinger, 10},
                        {"zoomed in", By::kRight, 4}};
  const std::vector<glm::vec2> steps = {{7, 0}, {13, -5}, {-40, 22}, {3, 3}, {0, -9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddMapCamera(rig, {.maxX = 50, .maxY = 50});
    rig.Load();
    Map(rig).panFollowsPointer = true;
    rig.Cam("MainCamera")->orthographicSize = c.size;
    rig.Frames(1);
    Camera& cam = *rig.Cam("MainCamera");
    cam.orthographicSize = c.size;
    // A point of the tilted ground, deeper than the camera's plane: wherever it shows, it
    // must move on the screen exactly as the pointer does.
    const glm::vec3 ground{3, -2, 13};
    const glm::vec3 before = cam.WorldToScreenPoint(ground);
    glm::vec2 at = kCentre + glm::vec2(50, 20);
    const glm::vec2 shift = glm::vec2(before) - at;
    const std::int64_t start = rig.frame();
    if (c.by == By::kFinger) {
      rig.script.AtFrame(start).TouchDown(0, at);
    } else {
      rig.script.AtFrame(start).MoveMouse(at).PressMouse(c.by == By::kRight ? 1 : 0);
    }
    rig.Frames(1);
    for (const glm::vec2& step : steps) {
      at += step;
      if (c.by == By::kFinger) {
        rig.script.AtFrame(rig.frame()).TouchMove(0, at);
      } else {
        rig.script.AtFrame(rig.frame()).MoveMouse(at);
      }
      rig.Frames(1);
      const glm::vec3 seen = cam.WorldToScreenPoint(ground);
      EXPECT_NEAR(seen.x, at.x + shift.x, 0.01f);
      EXPECT_NEAR(seen.y, at.y + shift.y, 0.01f);
    }
  }
}

// The grab stops at the bounds and a left press on the interface is no grab.
TEST(LMCameraController, AGrabStaysWithinTheBounds) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {.maxX = 1, .maxY = 1});
  rig.Load();
  Map(rig).panFollowsPointer = true;
  Drags(rig, {{400, -400}});
  rig.Frames(3);
  EXPECT_FLOAT_EQ(Map(rig).mouseX(), 1);
  EXPECT_FLOAT_EQ(Map(rig).mouseY(), 1);
  ExpectNear(Position(rig), {-1, 1, kStart.z}, 1e-4f);
}

// The first view zooms out from the scene's zoom just far enough for every area to lie whole
// in the part kept, and no further; where not even the farthest zoom holds them all, or where
// the zoom that holds them would bring two areas' boxes together, the scene's zoom stays and
// the areas after the first are left out. A window of another shape fits again from the
// scene's zoom, in as well as out.
TEST(LMCameraController, TheFirstViewZoomsOutJustFarEnoughForEveryArea) {
  struct Case {
    float apart;        // world units between the two areas' points
    glm::ivec2 screen;  // pixels
    float least, most;  // the size it may take
    bool third = false;  // a third area 3 units inside the second
  };
  // Boxes 100 px wide around each point and 10 px kept from each side: the points fit when
  // apart * height / (2 size) <= width - 120.
  const Case cases[] = {
      {10, {1280, 720}, 10, 10},          // fits at the scene's zoom
      {40, {1280, 720}, 12.41f, 12.54f},  // 40 * 720 / 2320 = 12.41, in steps of 1/8
      {26, {800, 600}, 11.47f, 11.6f},    // 26 * 600 / 1360 = 11.47
      {40, {800, 600}, 10, 10},           // would take 17.6, past maxSize 14
      // The third's box and the second's, 108 px apart at 10, would meet at 12.41 (87 px).
      {40, {1280, 720}, 10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.apart << " apart at " << c.screen.x);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddMapCamera(rig, {.foollowVel = 1000, .maxX = 50});
    Display& display = Display::Of(rig.engine().context());
    display.width = c.screen.x;
    display.height = c.screen.y;
    rig.Load();
    std::vector<LMCameraController::Area> areas = {
        {{-c.apart / 2, 0, 0}, Rect{{-50, -20}, {100, 40}}},
        {{c.apart / 2, 0, 0}, Rect{{-50, -20}, {100, 40}}}};
    if (c.third) areas.push_back({{c.apart / 2 - 3, 0, 0}, Rect{{-50, -20}, {100, 40}}});
    const glm::vec2 screen(c.screen);
    const Rect keep = Rect::FromCorners(glm::vec2(10), screen - 10.0f);
    Map(rig).ShowAtOnce(areas, keep);
    rig.Frames(2);
    const Camera& camera = *rig.Cam("MainCamera");
    EXPECT_GE(camera.orthographicSize, c.least - 1e-4f);
    EXPECT_LE(camera.orthographicSize, c.most + 1e-4f);
    const glm::vec2 first(camera.WorldToScreenPoint(areas[0].point));
    EXPECT_GE(first.x - 50, keep.min.x - 0.01f) << "the first area shows whole";
    if (c.least > 10) {  // all of them
      const glm::vec2 second(camera.WorldToScreenPoint(areas[1].point));
      EXPECT_LE(second.x + 50, keep.max().x + 0.01f) << "so does the second";
    }
  }
  // 26 apart needs 11.5 at 4:3 but fits the scene's 10 at 16:9, and back, shown again for each
  // window as the menu does.
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddMapCamera(rig, {.foollowVel = 1000, .maxX = 50});
  rig.Load();
  const std::vector<LMCameraController::Area> areas = {
      {{-13, 0, 0}, Rect{{-50, -20}, {100, 40}}}, {{13, 0, 0}, Rect{{-50, -20}, {100, 40}}}};
  Display& display = Display::Of(rig.engine().context());
  for (const glm::ivec2 screen : {glm::ivec2(800, 600), glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
    display.width = screen.x;
    display.height = screen.y;
    Map(rig).ShowAtOnce(areas, Rect::FromCorners(glm::vec2(10), glm::vec2(screen) - 10.0f));
    rig.Frames(2);
    if (screen.x == 800) {
      EXPECT_GT(rig.Cam("MainCamera")->orthographicSize, 11.4f);
    } else {
      EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 10, 1e-4) << "from the scene's zoom";
    }
  }
}

}  // namespace
}  // namespace gk
