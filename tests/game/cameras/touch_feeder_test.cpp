// Touch play through the real input path: SDL finger and mouse events go through the front
// end's InputFeeder into Input, and the battle camera and the map camera answer them on a
// desktop run. One finger on the field turns the battle camera, one that went down on a button
// does not, two fingers pinch the zoom within its limits, and a mouse move gives the mouse
// back; one finger pans the map and two pinch it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/sdl/input_feeder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/cameras/camera_controller.h"
#include "game/cameras/lm_camera_controller.h"
#include "tests/game/cameras/camera_rig.h"

namespace gk::testing {
namespace {

constexpr glm::ivec2 kWindow{1280, 720};

// SDL's events as a touch screen and a mouse send them: fingers in 0..1 of the window, y down.
class Device {
 public:
  explicit Device(Input& input) : feeder_(input) { input.SetScreenSize(kWindow.x, kWindow.y); }
  void Finger(std::uint32_t type, SDL_FingerID id, glm::vec2 pixels) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = pixels.x / kWindow.x;
    e.tfinger.y = 1 - pixels.y / kWindow.y;  // pixels count from the bottom
    Feed(e);
  }
  void Down(SDL_FingerID id, glm::vec2 at) { Finger(SDL_FINGERDOWN, id, at); }
  void Move(SDL_FingerID id, glm::vec2 at) { Finger(SDL_FINGERMOTION, id, at); }
  void Up(SDL_FingerID id, glm::vec2 at) { Finger(SDL_FINGERUP, id, at); }
  void MouseTo(glm::ivec2 window) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = window.x;
    e.motion.y = window.y;
    Feed(e);
  }

 private:
  void Feed(const SDL_Event& e) { feeder_.Feed(e, kWindow, kWindow, true, true); }
  sdl::InputFeeder feeder_;  // the front end's
};

// A level-like rig on a desktop run: the battle camera in Game mode and one button on an
// overlay canvas at the bottom left (0..200, 0..100 pixels), laid out before every Update.
CameraRig& BattleRig(CameraRig& rig) {
  rig.setUp = [](Scene& scene, GameObject& r) {
    auto* c = Attach<CameraController>(r);
    c->mainCamera = scene.Find("MainCamera")->GetComponent<Camera>();
    c->UICamera = scene.Find("UICamera")->GetComponent<Camera>();
    c->minAngle = 10;
    c->maxAngle = 80;
    c->androidSensitivity = 0.5f;
    c->cameraMode = CameraMode::Game;
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    GameObject* button = scene.CreateObject("Button", &canvas->transform());
    auto* rt = button->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {200, 100};
    button->AddComponent<Image>();
    button->AddComponent<Button>();
  };
  rig.engine().beforeUpdate.push_back([](Scene& s) { s.Service<UiSystem>().Frame(); });
  return rig;
}

CameraController& Battle(CameraRig& rig) {
  return *rig.scene().FindObjectOfType<CameraController>();
}

TEST(TouchFeeder, OneFingerOnTheFieldTurnsTheBattleCameraAndOneOnAButtonDoesNot) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  BattleRig(rig).Load();
  Device device(rig.input());
  rig.Frames(1);
  EXPECT_TRUE(Battle(rig).PC) << "the mouse until a touch comes";

  device.Down(7, {640, 360});
  rig.Frames(1);
  EXPECT_TRUE(Battle(rig).Android);
  EXPECT_FALSE(Battle(rig).PC);
  device.Move(7, {680, 380});
  rig.Frames(1);
  EXPECT_NEAR(Battle(rig).mouseX, 20, 1e-3);  // 40 pixels at 0.5 degrees each
  EXPECT_NEAR(Battle(rig).mouseY, 35, 1e-3);  // 20 pixels up tilt the view down
  device.Up(7, {680, 380});
  rig.Frames(1);

  device.Down(8, {100, 50});  // on the button
  rig.Frames(1);
  device.Move(8, {160, 90});
  rig.Frames(1);
  EXPECT_NEAR(Battle(rig).mouseX, 20, 1e-3) << "a finger on a button does not turn the view";
  device.Up(8, {160, 90});
  rig.Frames(1);

  device.MouseTo({300, 300});
  rig.Frames(1);
  EXPECT_TRUE(Battle(rig).PC) << "a mouse move gives the mouse back";
  EXPECT_FALSE(Battle(rig).Android);
}

TEST(TouchFeeder, TwoFingersPinchTheBattleZoomWithinTheWheelsLimits) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  BattleRig(rig).Load();
  Device device(rig.input());
  rig.Frames(1);
  ASSERT_FLOAT_EQ(Battle(rig).ortSize, 10);
  device.Down(1, {540, 360});
  device.Down(2, {740, 360});
  rig.Frames(1);
  device.Move(1, {440, 360});  // 200 pixels apart, now 400: twice as close
  device.Move(2, {840, 360});
  rig.Frames(1);
  EXPECT_NEAR(Battle(rig).ortSize, 5, 1e-3);
  EXPECT_NEAR(Battle(rig).mouseX, 0, 1e-4) << "a pinch does not turn the view";
  device.Move(1, {40, 360});  // far apart: held at the closest zoom
  device.Move(2, {1240, 360});
  rig.Frames(1);
  EXPECT_FLOAT_EQ(Battle(rig).ortSize, Battle(rig).minOrtSize);
  device.Move(1, {630, 360});  // nearly together: held at the farthest
  device.Move(2, {650, 360});
  rig.Frames(1);
  EXPECT_FLOAT_EQ(Battle(rig).ortSize, Battle(rig).maxOrtSize);
  rig.Frames(60);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, Battle(rig).maxOrtSize, 1e-2)
      << "the camera eases to the target";
}

TEST(TouchFeeder, OneFingerPansTheMapAndTwoPinchIt) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  rig.rigEuler = {0, 0, 0};
  rig.setUp = [](Scene& scene, GameObject&) {
    GameObject* map = scene.CreateObject("Map");
    auto* cam = map->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 8;
    auto* c = Attach<LMCameraController>(*map);
    c->sensitivity = 0.25f;
    c->foollowVel = 1000;
    c->maxX = 6;
    c->maxY = 3;
  };
  rig.Load();
  Device device(rig.input());
  rig.Frames(1);
  auto& map = *rig.scene().FindObjectOfType<LMCameraController>();
  device.Down(3, {600, 300});
  rig.Frames(1);
  device.Move(3, {640, 300});  // 40 pixels right: 40 x 0.1 x 0.25 = 1 unit, the map follows
  rig.Frames(1);
  EXPECT_NEAR(map.mouseX(), 1, 1e-4);
  EXPECT_NEAR(rig.scene().Find("Map")->transform().position().x, -1, 1e-3);
  device.Move(3, {1240, 300});  // far: held at the pan bound
  rig.Frames(1);
  EXPECT_NEAR(map.mouseX(), 6, 1e-4);
  device.Down(4, {1040, 300});  // 200 pixels from the first finger
  rig.Frames(1);
  device.Move(4, {840, 300});  // now 400: zoom in by two
  rig.Frames(1);
  EXPECT_NEAR(map.wheel(), 4, 1e-3);
  EXPECT_NEAR(map.mouseX(), 6, 1e-4) << "two fingers do not pan";
}

}  // namespace
}  // namespace gk::testing
