// The battle camera: its starting targets and platform flags, mouse turning within the pitch
// limits, wheel zoom, easing, freezing, the switch to play, and touch control.
#include "game/cameras/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "game/battlefield/battle_camera_lock.h"
#include "engine/render/display.h"
#include "game/battlefield/restricted_area.h"
#include "game/level/game_manager.h"
#include "tests/game/cameras/camera_rig.h"

namespace gk {
namespace {

using testing::Attach;
using testing::CameraRig;

constexpr glm::vec2 kCentre{640, 360};  // where the pointer rests before a drag

struct Settings {
  float minAngle = 10;
  float maxAngle = 80;
  float sensitivity = 1;
  float androidSensitivity = 0.5f;
  CameraMode mode = CameraMode::Game;
  bool PC = false;  // the scene's own flag values
  bool Android = false;
};

// Puts a controller on the rig, wired to the rig's two cameras.
void AddController(CameraRig& rig, const Settings& s) {
  rig.setUp = [s](Scene& scene, GameObject& r) {
    auto* c = Attach<CameraController>(r);
    c->mainCamera = scene.Find("MainCamera")->GetComponent<Camera>();
    c->UICamera = scene.Find("UICamera")->GetComponent<Camera>();
    c->minAngle = s.minAngle;
    c->maxAngle = s.maxAngle;
    c->sensitivity = s.sensitivity;
    c->androidSensitivity = s.androidSensitivity;
    c->cameraMode = s.mode;
    c->PC = s.PC;
    c->Android = s.Android;
  };
}

CameraController& Controller() { return *CameraController::current; }

// A right-button drag by `pixels`: the pointer rests at kCentre from frame `at`, the button
// goes down at `at` + 1 and the pointer moves at `at` + 2; the button stays held.
void RightDrag(CameraRig& rig, std::int64_t at, glm::vec2 pixels) {
  rig.script.AtFrame(at).MoveMouse(kCentre);
  rig.script.AtFrame(at + 1).PressMouse(1);
  rig.script.AtFrame(at + 2).MoveMouse(kCentre + pixels);
}

TEST(CameraController, StartsFromTheSceneAndBringsThePitchIntoItsLimits) {
  struct Case {
    float pitch;         // the rig's pitch in the scene
    float readPitch;     // as the engine reports it
    float clampedPitch;  // after the first frame
  };
  // A rig pitched upwards reads as 350 and so meets the upper limit, not the lower one.
  const Case cases[] = {{50, 50, 50}, {-10, 350, 80}, {5, 5, 10}, {85, 85, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    CameraRig rig(std::nullopt);  // neither desktop nor Android: no input at all
    rig.rigEuler = {c.pitch, 30, 0};
    AddController(rig, {});
    rig.Load();
    CameraController& cam = Controller();
    EXPECT_FLOAT_EQ(cam.ortSize, 0);  // Start has not run yet
    rig.Frames(1);
    EXPECT_NEAR(cam.mouseX, 30, 1e-3);
    EXPECT_NEAR(cam.mouseY, c.clampedPitch, 1e-3);
    EXPECT_FLOAT_EQ(cam.ortSize, 10);
    EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, 10);  // no zoom movement
    EXPECT_FLOAT_EQ(rig.Cam("UICamera")->orthographicSize, 10);
    EXPECT_FALSE(cam.PC);
    EXPECT_FALSE(cam.Android);
    rig.Frames(120);
    EXPECT_LT(rig.DegreesFrom(30, c.clampedPitch), 0.05f);
  }
  // The reading itself, before any clamp.
  CameraRig rig(std::nullopt);
  rig.rigEuler = {-10, 0, 0};
  AddController(rig, {.minAngle = 0, .maxAngle = 360});
  rig.Load();
  rig.Frames(1);
  EXPECT_NEAR(Controller().mouseY, 350, 1e-3);
}

// On a desktop run the device decides (the mouse until a touch comes); elsewhere the platform
// sets a flag and never clears one.
TEST(CameraController, ThePlatformSetsAFlagAndOnDesktopTheDeviceDecides) {
  struct Case {
    const char* name;
    std::optional<RuntimePlatform> platform;
    bool scenePC, sceneAndroid;
    bool PC, Android;
  };
  const Case cases[] = {
      {"desktop", RuntimePlatform::kDesktopPlayer, false, false, true, false},
      {"editor", RuntimePlatform::kEditor, false, false, true, false},
      {"android", RuntimePlatform::kAndroid, false, false, false, true},
      {"other", std::nullopt, false, false, false, false},
      {"other, scene says PC", std::nullopt, true, false, true, false},
      {"android, scene says PC", RuntimePlatform::kAndroid, true, false, true, true},
      {"desktop, scene says Android", RuntimePlatform::kDesktopPlayer, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(c.platform);
    AddController(rig, {.PC = c.scenePC, .Android = c.sceneAndroid});
    rig.Load();
    rig.Frames(1);
    EXPECT_EQ(Controller().PC, c.PC);
    EXPECT_EQ(Controller().Android, c.Android);
    // The placement tool reads the same flags through its interface.
    const BattleCameraLock* lock = rig.scene().FindObjectOfType<BattleCameraLock>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->PC(), c.PC);
    EXPECT_EQ(lock->Android(), c.Android);
  }
}

TEST(CameraController, Fire2AndTheMouseTurnTheCameraWithinThePitchLimits) {
  struct Case {
    glm::vec2 pixels;  // the drag; 0.1 axis units per pixel, up positive
    bool held;         // "Fire2" down during the drag
    float mouseX, mouseY;
  };
  // From yaw 0 and pitch 45 within [10, 80], one degree per axis unit.
  const Case cases[] = {
      {{50, 100}, true, 5, 35},     // inside the limits
      {{0, 350}, true, 0, 10},      // exactly at the lower limit
      {{0, 400}, true, 0, 10},      // past it: clamped
      {{0, -350}, true, 0, 80},     // exactly at the upper limit
      {{-20, -900}, true, -2, 80},  // past it: clamped
      {{50, 100}, false, 0, 45},    // without the button nothing turns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixels.x << "," << c.pixels.y << " held " << c.held);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddController(rig, {});
    rig.Load();
    if (c.held) {
      RightDrag(rig, 0, c.pixels);
    } else {
      rig.script.AtFrame(0).MoveMouse(kCentre);
      rig.script.AtFrame(2).MoveMouse(kCentre + c.pixels);
    }
    rig.Frames(3);
    EXPECT_NEAR(Controller().mouseX, c.mouseX, 1e-3);
    EXPECT_NEAR(Controller().mouseY, c.mouseY, 1e-3);
    EXPECT_FLOAT_EQ(Controller().ortSize, 10);  // turning does not zoom
    rig.Frames(120);
    EXPECT_LT(rig.DegreesFrom(c.mouseX, c.mouseY), 0.05f);
  }
}

TEST(CameraController, ThePitchLeavesALimitAtOnceWhenDraggedBack) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  rig.Load();
  RightDrag(rig, 0, {0, 1000});                                  // far past the lower limit
  rig.script.AtFrame(3).MoveMouse(kCentre + glm::vec2(0, 990));  // 1 axis unit back down
  rig.Frames(3);
  EXPECT_NEAR(Controller().mouseY, 10, 1e-3);
  rig.Frames(1);
  EXPECT_NEAR(Controller().mouseY, 11, 1e-3);
}

TEST(CameraController, ModesDecideWhatTheMouseAndWheelDo) {
  struct Case {
    const char* name;
    CameraMode mode;
    float sensitivity;
    float notches;  // wheel notches in the drag's frame; 0.1 axis units each
    float mouseX, mouseY, ortSize;
  };
  // A right-button drag of (50, 100) pixels with a wheel turn, from yaw 0, pitch 45, size 10.
  const Case cases[] = {
      {"game", CameraMode::Game, 1, 3, 5, 35, 9.7f},
      {"game, sensitivity 2", CameraMode::Game, 2, 3, 10, 25, 9.4f},
      {"game, wheel backwards", CameraMode::Game, 1, -5, 5, 35, 10.5f},
      // The zoom target stops at the zoom limits (3 .. 20 by default).
      {"game, far forward", CameraMode::Game, 1, 150, 5, 35, 3},
      {"game, far back", CameraMode::Game, 1, -500, 5, 35, 20},
      // Normal turns the yaw with the right button only; no pitch, no zoom.
      {"normal", CameraMode::Normal, 1, 3, 5, 45, 10},
      {"other value", static_cast<CameraMode>(7), 1, 3, 0, 45, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddController(rig, {.sensitivity = c.sensitivity, .mode = c.mode});
    rig.Load();
    RightDrag(rig, 0, {50, 100});
    rig.script.AtFrame(2).Wheel(c.notches);
    rig.Frames(3);
    EXPECT_NEAR(Controller().mouseX, c.mouseX, 1e-3);
    EXPECT_NEAR(Controller().mouseY, c.mouseY, 1e-3);
    EXPECT_NEAR(Controller().ortSize, c.ortSize, 1e-4);
  }
}

TEST(CameraController, TheWheelZoomsWithoutTheButtonInGameMode) {
  CameraRig rig(RuntimePlatform::kEditor);
  AddController(rig, {});
  rig.Load();
  rig.script.AtFrame(1).Wheel(10);
  rig.Frames(2);
  EXPECT_NEAR(Controller().ortSize, 9, 1e-4);
  EXPECT_NEAR(Controller().mouseY, 45, 1e-3);
}

TEST(CameraController, EasingCoversTenTimesTheFrameTimeOfTheWay) {
  struct Case {
    float frameSeconds;
    float sizeAfterOneFrame;  // from 10 towards 4
  };
  const Case cases[] = {{1.0f / 60, 9}, {0.05f, 7}, {0.1f, 4}, {0.2f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    CameraRig rig(RuntimePlatform::kDesktopPlayer, c.frameSeconds);
    AddController(rig, {});
    rig.Load();
    rig.Frames(1);
    Controller().SetCameraOrthographicSize(4);
    rig.Frames(1);
    EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, c.sizeAfterOneFrame, 1e-4);
    EXPECT_FLOAT_EQ(rig.Cam("UICamera")->orthographicSize, rig.Cam("MainCamera")->orthographicSize);
  }
  // At 60 frames a second the rest of the way shrinks by 5/6 a frame.
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  rig.Load();
  rig.Frames(1);
  Controller().SetCameraOrthographicSize(4);
  rig.Frames(30);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 4 + 6 * std::pow(5.0 / 6, 30), 1e-3);
  rig.Frames(90);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 4, 1e-4);
  EXPECT_NEAR(rig.Cam("UICamera")->orthographicSize, 4, 1e-4);
}

TEST(CameraController, AYawOfManyTurnsEasesTheShortWay) {
  // Whole turns on top of 30 degrees; odd ones flip the sign of the target quaternion.
  for (float yaw : {390.0f, 750.0f, 1110.0f, -330.0f}) {
    SCOPED_TRACE(yaw);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddController(rig, {});
    rig.Load();
    rig.Frames(1);
    const glm::quat start = rig.rig().transform().rotation();
    Controller().mouseX = yaw;  // never wrapped
    rig.Frames(1);
    // A sixth of the 30-degree arc, not of the 330-degree one the other way round.
    EXPECT_NEAR(Angle(start, rig.rig().transform().rotation()), 5, 0.5);
    EXPECT_GT(rig.rig().transform().forward().x, 0);
    rig.Frames(120);
    EXPECT_FLOAT_EQ(Controller().mouseX, yaw);
    EXPECT_LT(rig.DegreesFrom(30, 45), 0.05f);
  }
}

TEST(CameraController, WhilePausedInputMovesTheTargetsAndTheCameraCatchesUpLater) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  rig.Load();
  rig.Frames(1);
  rig.time().SetTimeScale(0);
  const glm::quat before = rig.rig().transform().rotation();
  RightDrag(rig, rig.frame(), {100, 100});
  rig.script.AtFrame(rig.frame() + 2).Wheel(20);
  rig.Frames(10);
  EXPECT_NEAR(Controller().mouseX, 10, 1e-3);
  EXPECT_NEAR(Controller().mouseY, 35, 1e-3);
  EXPECT_NEAR(Controller().ortSize, 8, 1e-4);
  EXPECT_LT(Angle(before, rig.rig().transform().rotation()), 1e-3f);
  EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, 10);
  rig.time().SetTimeScale(1);
  rig.Frames(120);
  EXPECT_LT(rig.DegreesFrom(10, 35), 0.05f);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 8, 1e-3);
}

TEST(CameraController, AFrozenCameraIgnoresInputAndResumesWhereItStopped) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  rig.Load();
  rig.Frames(1);
  Controller().SetCameraOrthographicSize(4);
  Controller().mouseX = 40;
  rig.Frames(3);  // part of the way
  BattleCameraLock* lock = rig.scene().FindObjectOfType<BattleCameraLock>();
  ASSERT_NE(lock, nullptr);
  lock->BlockMovement();
  const float size = rig.Cam("MainCamera")->orthographicSize;
  const glm::quat rotation = rig.rig().transform().rotation();
  ASSERT_GT(size, 4.5f);
  rig.Cam("UICamera")->orthographicSize = 1;  // not followed while frozen
  RightDrag(rig, rig.frame(), {100, 100});
  rig.script.AtFrame(rig.frame() + 2).Wheel(10);
  rig.Frames(30);
  EXPECT_FLOAT_EQ(Controller().mouseX, 40);
  EXPECT_NEAR(Controller().mouseY, 45, 1e-3);
  EXPECT_FLOAT_EQ(Controller().ortSize, 4);
  EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, size);
  EXPECT_FLOAT_EQ(rig.Cam("UICamera")->orthographicSize, 1);
  EXPECT_LT(Angle(rotation, rig.rig().transform().rotation()), 1e-4f);

  lock->UnblockMovement();
  rig.script.AtFrame(rig.frame()).ReleaseMouse(1);
  rig.Frames(1);
  EXPECT_LT(rig.Cam("MainCamera")->orthographicSize, size);
  EXPECT_FLOAT_EQ(rig.Cam("UICamera")->orthographicSize, rig.Cam("MainCamera")->orthographicSize);
  rig.Frames(120);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, 4, 1e-3);
  EXPECT_LT(rig.DegreesFrom(40, 45), 0.05f);
}

TEST(CameraController, TheSceneOpensOnItsStartViewAndPlayComesBackToIt) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {.minAngle = 30, .maxAngle = 80, .mode = CameraMode::Normal});
  auto controllerSetUp = rig.setUp;
  rig.setUp = [controllerSetUp](Scene& scene, GameObject& r) {
    controllerSetUp(scene, r);
    auto* area = Attach<RestrictedArea>(*scene.CreateObject("Area"));
    area->pointA = {2, 0, 3};
    area->pointB = {21, 0, 9};
    GameObject* keep = scene.CreateObject("Keep");
    keep->transform().SetPosition({12, 0, 5});
    auto* c = r.GetComponent<CameraController>();
    c->frameArea = area;
    c->keep = keep;
    auto* gm = Attach<GameManager>(*scene.CreateObject("GameManager"));
    gm->cameraController = c;
  };
  rig.Load();
  rig.Frames(1);
  const std::optional<CameraController::View> start = Controller().StartView();
  ASSERT_TRUE(start);
  // At once, without easing from the scene's size or place.
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, start->size, 1e-4);
  EXPECT_NEAR(rig.Cam("UICamera")->orthographicSize, start->size, 1e-4);
  EXPECT_LT(glm::distance(rig.rig().transform().position(), start->pivot), 1e-4f);
  EXPECT_NEAR(start->pivot.y, 0, 1e-4);

  // A window of another shape gets its own start view, until the player moves the camera.
  Display& display = Display::Of(rig.engine().context());
  display.width = 800;
  display.height = 600;
  rig.Frames(1);
  const std::optional<CameraController::View> square = Controller().StartView();
  ASSERT_TRUE(square);
  EXPECT_GT(square->size, start->size) << "a narrower window needs a wider view";
  EXPECT_FLOAT_EQ(Controller().ortSize, square->size);
  Controller().PanBy({1, 0});
  display.width = 1280;
  display.height = 720;
  rig.Frames(1);
  EXPECT_FLOAT_EQ(Controller().ortSize, square->size) << "the player's view stays";

  // The player looks elsewhere before Play: the targets move, the pan held within the
  // building rectangle (there is no grid here).
  Controller().SetCameraOrthographicSize(4);
  Controller().PanBy({50, 50});
  rig.Frames(30);
  EXPECT_FLOAT_EQ(Controller().pivotTarget().x, 21.5f);
  EXPECT_FLOAT_EQ(Controller().pivotTarget().z, 9.5f);
  EXPECT_NEAR(rig.rig().transform().position().x, 21.5f, 0.1f) << "the rig eases there";
  GameManager::current->StartGame();
  EXPECT_EQ(Controller().cameraMode, CameraMode::Game);
  rig.Frames(60);
  EXPECT_NEAR(rig.Cam("MainCamera")->orthographicSize, start->size, 1e-3);
  EXPECT_LT(glm::distance(rig.rig().transform().position(), start->pivot), 1e-3f);
  RightDrag(rig, rig.frame(), {0, 100});  // now the pitch turns too
  rig.Frames(120);
  EXPECT_NEAR(Controller().mouseY, 35, 1e-3);
}

// A held pan key moves the view at the same pace in the player's seconds at any game speed:
// at 4 the window runs four frames a shown frame, so each frame pans a quarter as far.
TEST(CameraController, APanKeyKeepsItsPaceAtEveryGameSpeed) {
  float moved[2] = {0, 0};
  for (const int speed : {1, 4}) {
    SCOPED_TRACE(speed);
    CameraRig rig(RuntimePlatform::kDesktopPlayer);
    AddController(rig, {.minAngle = 30, .maxAngle = 80});
    auto controllerSetUp = rig.setUp;
    rig.setUp = [controllerSetUp](Scene& scene, GameObject& r) {
      controllerSetUp(scene, r);
      auto* area = Attach<RestrictedArea>(*scene.CreateObject("Area"));
      area->pointB = {200, 0, 200};
      r.GetComponent<CameraController>()->frameArea = area;
      Attach<GameManager>(*scene.CreateObject("GameManager"));
    };
    rig.Load();
    rig.Frames(1);
    GameManager::current->SetSpeed(speed);
    const float before = Controller().pivotTarget().x;
    rig.script.AtFrame(rig.frame()).PressKey(KeyCode::kRightArrow);
    rig.script.AtFrame(rig.frame() + 10).ReleaseKey(KeyCode::kRightArrow);
    rig.Frames(20);
    moved[speed == 1 ? 0 : 1] = Controller().pivotTarget().x - before;
  }
  EXPECT_GT(moved[0], 1);
  EXPECT_LT(moved[0], 90) << "short of the pan's bound";
  EXPECT_NEAR(moved[1], moved[0] / 4, 1e-3);
}

TEST(CameraController, WithoutCamerasItStillTurns) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  auto controllerSetUp = rig.setUp;
  rig.setUp = [controllerSetUp](Scene& scene, GameObject& r) {
    controllerSetUp(scene, r);
    r.GetComponent<CameraController>()->mainCamera = nullptr;
    r.GetComponent<CameraController>()->UICamera = nullptr;
  };
  rig.Load();
  RightDrag(rig, 0, {100, 0});
  rig.script.AtFrame(2).Wheel(10);
  rig.Frames(120);
  EXPECT_LT(rig.DegreesFrom(10, 45), 0.05f);
  EXPECT_NEAR(Controller().ortSize, 3, 1e-4);  // the scene's 0 less one, held at the limit
  EXPECT_FLOAT_EQ(rig.Cam("MainCamera")->orthographicSize, 10);
}

TEST(CameraController, TheFirstTouchTurnsTheCamera) {
  struct Case {
    const char* name;
    CameraMode mode;
    float mouseX, mouseY;  // after a drag of (40, 20) pixels at 0.5 degrees a pixel
  };
  const Case cases[] = {{"game", CameraMode::Game, 20, 35},
                        {"normal", CameraMode::Normal, 20, 45},
                        {"other value", static_cast<CameraMode>(5), 0, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(RuntimePlatform::kAndroid);
    AddController(rig, {.mode = c.mode});
    rig.Load();
    rig.script.AtFrame(1).TouchDown(0, {300, 300});
    rig.script.AtFrame(2).TouchMove(0, {340, 320});
    rig.script.AtFrame(3).Wheel(10);  // a mouse wheel on a phone changes nothing
    rig.Frames(2);
    EXPECT_NEAR(Controller().mouseX, 0, 1e-4);  // a touch that just began has not moved
    rig.Frames(2);
    EXPECT_NEAR(Controller().mouseX, c.mouseX, 1e-3);
    EXPECT_NEAR(Controller().mouseY, c.mouseY, 1e-3);
    EXPECT_FLOAT_EQ(Controller().ortSize, 10);
  }
}

// On a desktop run touches switch the camera to touch mode, and a mouse move back.
TEST(CameraController, OnDesktopTouchesTurnInTouchModeAndAMouseMoveSwitchesBack) {
  CameraRig rig(RuntimePlatform::kDesktopPlayer);
  AddController(rig, {});
  rig.Load();
  rig.script.AtFrame(1).TouchDown(0, {300, 300});
  rig.script.AtFrame(2).TouchMove(0, {340, 320});
  rig.Frames(3);
  EXPECT_NEAR(Controller().mouseX, 20, 1e-4);
  EXPECT_NEAR(Controller().mouseY, 35, 1e-4);
  EXPECT_TRUE(Controller().Android);
  EXPECT_FALSE(Controller().PC);
  rig.script.AtFrame(3).TouchUp(0, {340, 320});
  rig.script.AtFrame(4).MoveMouse({500, 500});
  rig.Frames(2);
  EXPECT_FALSE(Controller().Android);
  EXPECT_TRUE(Controller().PC);
}

// Two fingers pinch: the zoom target scales with their distance, and they do not turn the view.
TEST(CameraController, TwoFingersLogTheirMovementDistanceAndPinchTheZoom) {
  CameraRig rig(RuntimePlatform::kAndroid);
  AddController(rig, {});
  rig.Load();
  rig.script.AtFrame(1).TouchDown(0, {100, 100}).TouchDown(1, {400, 500});
  rig.script.AtFrame(2).TouchMove(0, {110, 100}).TouchMove(1, {380, 500});
  rig.Frames(1);
  ::testing::internal::CaptureStderr();
  rig.Frames(1);
  const std::string began = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Controller().initialT1Pos, glm::vec2(100, 100));
  EXPECT_EQ(Controller().initialT2Pos, glm::vec2(400, 500));
  EXPECT_NE(began.find("distance 0.000"), std::string::npos) << began;

  ::testing::internal::CaptureStderr();
  rig.Frames(1);
  const std::string moved = ::testing::internal::GetCapturedStderr();
  // (10, 0) against (-20, 0): 30 pixels apart.
  EXPECT_NE(moved.find("distance 30.000"), std::string::npos) << moved;
  const CameraController::TwoFingerDistances& d = Controller().lastTwoFingerDistances();
  EXPECT_FLOAT_EQ(d.initial, 500);
  EXPECT_FLOAT_EQ(d.current, glm::distance(glm::vec2(110, 100), glm::vec2(380, 500)));
  EXPECT_FLOAT_EQ(d.movement, 30);
  // Closer fingers zoom out: 500 pixels apart, now d.current.
  EXPECT_NEAR(Controller().ortSize, 10 * 500 / d.current, 1e-3);
  EXPECT_NEAR(Controller().mouseX, 0, 1e-4);
  EXPECT_NEAR(Controller().mouseY, 45, 1e-4);
}

TEST(CameraController, TwoFingersOnOneSpotGiveZeroDistances) {
  CameraRig rig(RuntimePlatform::kAndroid);
  AddController(rig, {});
  rig.Load();
  rig.script.AtFrame(1).TouchDown(0, {200, 200}).TouchDown(1, {200, 200});
  rig.script.AtFrame(2).TouchMove(0, {210, 210}).TouchMove(1, {210, 210});
  ::testing::internal::CaptureStderr();
  rig.Frames(3);
  const std::string log = ::testing::internal::GetCapturedStderr();
  const CameraController::TwoFingerDistances& d = Controller().lastTwoFingerDistances();
  EXPECT_EQ(d.initial, 0);
  EXPECT_EQ(d.current, 0);
  EXPECT_EQ(d.movement, 0);
  EXPECT_EQ(log.find("nan"), std::string::npos) << log;
  EXPECT_FLOAT_EQ(Controller().ortSize, 10) << "fingers on one spot do not zoom";
  EXPECT_NEAR(Controller().mouseX, 0, 1e-4) << "nor turn";
}

TEST(CameraController, TheTwoFingerLineIsOnlyForExactlyTwoTouchesInGameMode) {
  struct Case {
    const char* name;
    CameraMode mode;
    int fingers;
  };
  const Case cases[] = {{"normal, two", CameraMode::Normal, 2},
                        {"game, three", CameraMode::Game, 3},
                        {"game, one", CameraMode::Game, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CameraRig rig(RuntimePlatform::kAndroid);
    AddController(rig, {.mode = c.mode});
    rig.Load();
    for (int f = 0; f < c.fingers; ++f) {
      rig.script.AtFrame(1).TouchDown(f, {100.0f + 100 * f, 100});
      rig.script.AtFrame(2).TouchMove(f, {105.0f + 100 * f, 100});
    }
    ::testing::internal::CaptureStderr();
    rig.Frames(3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NEAR(Controller().mouseX, 2.5f, 1e-4);
  }
}

}  // namespace
}  // namespace gk
