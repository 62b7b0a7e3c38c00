// Panning the battle camera through the window's real input path: SDL's key, mouse and finger
// events pushed into the queue the window reads. The keys move the view over the field and stop
// at its edge, Home and a double tap bring the keep back to the middle of the clear band, the
// middle button drags the ground under the pointer, and two fingers moving together pan.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/physics/ray.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/sdl/frontend.h"
#include "game/battlefield/main_tower.h"
#include "game/cameras/camera_controller.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "support/sdl_events.h"

namespace gk {
namespace {

using test::FingerEvent;
using test::PushFinger;
using test::PushKey;

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr glm::ivec2 kWindow{640, 360};

// Runs `level` in a window for `frames` shown frames; `plan` maps a shown frame to what the
// keyboard, mouse and fingers do before its events are read (Space presses Play at frame 2).
void RunWindow(const std::string& level, int frames, std::map<int, std::function<void()>> plan,
               bool edgePan = false) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  Context& c = engine.context();
  RegisterAllComponents(c);
  c.Own<Input>();
  c.Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
  c.Own<Quality>(0);
  c.Own<PreferenceStore>();
  c.Own<BattleCameraOptions>().edgePan = edgePan;
  ASSERT_EQ(engine.scenes().LoadNow(level), "");
  plan.emplace(2, [] { PushKey(SDLK_SPACE, true); });
  plan.emplace(3, [] { PushKey(SDLK_SPACE, false); });
  sdl::FrontendOptions options;
  options.screenshotPath = ::testing::TempDir() + "/pan_" + level + ".png";
  options.frames = frames;
  options.windowSize = kWindow;
  options.audio = false;
  options.beforeEvents = [&](int shown) {
    if (auto it = plan.find(shown); it != plan.end()) it->second();
  };
  const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
  if (result.noDisplay) GTEST_SKIP() << result.error;
  ASSERT_EQ(result.exitCode, 0) << result.error;
}

CameraController& Cam() { return *CameraController::current; }

// Where the main camera shows a world point, in window pixels (y down).
glm::vec2 OnWindow(const glm::vec3& world) {
  Scene& scene = Cam().scene();
  const glm::vec3 p = Camera::main(scene)->WorldToScreenPoint(world);
  return {p.x, static_cast<float>(kWindow.y) - p.y};
}

// The ground point under a window pixel.
glm::vec3 GroundAt(glm::vec2 window) {
  Scene& scene = Cam().scene();
  const Ray ray = Camera::main(scene)->ScreenPointToRay(
      glm::vec2(window.x, static_cast<float>(kWindow.y) - window.y));
  return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

glm::vec3 KeepAt() { return Cam().keep->transform().position(); }

// The window row (counted down from the top) of the middle of the band the HUD leaves clear.
float BandMiddle() {
  const glm::vec2 band = Cam().HudBand();
  return band.x + (static_cast<float>(kWindow.y) - band.x - band.y) * 0.5f;
}

TEST(PanWindow, KeysPanWithinTheFieldAndHomeCentresTheKeep) {
  glm::vec3 start{0}, afterRight{0}, afterUp{0}, heldLeft{0}, heldDown{0};
  glm::vec4 bounds{0};
  std::optional<glm::vec2> keepAfterHome;
  float bandRow = 0;
  auto hold = [](SDL_Keycode key, bool down) { return [=] { PushKey(key, down); }; };
  RunWindow("Level6", 330,
            {{20, [&] { start = Cam().pivotTarget(); }},
             {21, hold(SDLK_RIGHT, true)},
             {51, hold(SDLK_RIGHT, false)},
             {52, [&] { afterRight = Cam().pivotTarget(); }},
             {53, hold(SDLK_w, true)},
             {83, hold(SDLK_w, false)},
             {84, [&] { afterUp = Cam().pivotTarget(); }},
             // Long enough to cross the whole field: the edge holds it.
             {85, hold(SDLK_a, true)},
             {86, hold(SDLK_DOWN, true)},
             {270, hold(SDLK_a, false)},
             {271, hold(SDLK_DOWN, false)},
             {272,
              [&] {
                heldLeft = heldDown = Cam().pivotTarget();
                bounds = Cam().panBounds();
              }},
             {273, hold(SDLK_HOME, true)},
             {274, hold(SDLK_HOME, false)},
             {329,
              [&] {
                keepAfterHome = OnWindow(KeepAt());
                bandRow = BandMiddle();
              }}});
  if (!keepAfterHome) return;  // skipped: no display
  // With the camera looking north, right is +x and up the screen is +z.
  EXPECT_GT(afterRight.x, start.x + 1);
  EXPECT_NEAR(afterRight.z, start.z, 1e-3);
  EXPECT_GT(afterUp.z, afterRight.z + 1);
  EXPECT_NEAR(afterUp.x, afterRight.x, 1e-3);
  EXPECT_FLOAT_EQ(heldLeft.x, bounds.x);
  EXPECT_FLOAT_EQ(heldDown.z, bounds.y);
  EXPECT_NEAR(keepAfterHome->x, static_cast<float>(kWindow.x) / 2, 2);
  EXPECT_NEAR(keepAfterHome->y, bandRow, 2);
}

TEST(PanWindow, TheMiddleButtonDragsTheGroundUnderThePointerAndTheWheelOutShowsTheField) {
  const glm::ivec2 from{300, 200}, to{380, 150};
  glm::vec3 grabbed{0};
  std::optional<glm::vec2> grabbedNowAt;
  glm::vec2 fieldSpan{0}, bandSpan{0};
  RunWindow("Level8", 200,
            {{30,
              [&] {
                test::PushMouseMove(from);
                grabbed = GroundAt(from);
              }},
             {31, [&] { test::PushMouseButton(true, from, SDL_BUTTON_MIDDLE); }},
             {32, [&] { test::PushMouseMove({340, 175}); }},
             {33, [&] { test::PushMouseMove(to); }},
             {34, [&] { test::PushMouseButton(false, to, SDL_BUTTON_MIDDLE); }},
             {99, [&] { grabbedNowAt = OnWindow(grabbed); }},
             {100, [] { test::PushWheel(-300); }},
             {199, [&] {
                // The field's corners, to their cells' outer edges, at the farthest zoom.
                const glm::vec4 f = Cam().panBounds();
                glm::vec2 lo(1e9f), hi(-1e9f);
                for (const glm::vec3& corner : {glm::vec3(f.x, 0, f.y), glm::vec3(f.z, 0, f.y),
                                                glm::vec3(f.x, 0, f.w), glm::vec3(f.z, 0, f.w)}) {
                  lo = glm::min(lo, OnWindow(corner));
                  hi = glm::max(hi, OnWindow(corner));
                }
                fieldSpan = hi - lo;
                const glm::vec2 band = Cam().HudBand();
                bandSpan = {static_cast<float>(kWindow.x),
                            static_cast<float>(kWindow.y) - band.x - band.y};
              }}});
  if (!grabbedNowAt) return;
  EXPECT_NEAR(grabbedNowAt->x, static_cast<float>(to.x), 1.5f);
  EXPECT_NEAR(grabbedNowAt->y, static_cast<float>(to.y), 1.5f);
  // The whole field fits the screen's width and the band's height: some pan shows all of it.
  EXPECT_LE(fieldSpan.x, bandSpan.x + 1);
  EXPECT_LE(fieldSpan.y, bandSpan.y + 1);
  EXPECT_GT(fieldSpan.y, bandSpan.y - 2) << "and the zoom reached that far";
}

TEST(PanWindow, TwoFingersMovingTogetherPanAndADoubleTapCentresTheKeep) {
  // Window fractions of the fingers; they move a tenth of the width to the left.
  const glm::vec2 a{0.4f, 0.5f}, b{0.6f, 0.5f}, move{-0.1f, 0};
  glm::vec3 before{0}, after{0};
  float yawBefore = 0, yawAfter = 0;
  std::optional<glm::vec2> keepAfterTaps;
  float bandRow = 0, perUnit = 0;
  const glm::vec2 tap{0.5f, 0.45f};
  RunWindow("Level6", 150,
            {{20,
              [&] {
                before = Cam().pivotTarget();
                yawBefore = Cam().mouseX;
                PushFinger(FingerEvent::kDown, 1, a);
                PushFinger(FingerEvent::kDown, 2, b);
              }},
             {21,
              [&] {
                PushFinger(FingerEvent::kMove, 1, a + move * 0.5f);
                PushFinger(FingerEvent::kMove, 2, b + move * 0.5f);
              }},
             {22,
              [&] {
                PushFinger(FingerEvent::kMove, 1, a + move);
                PushFinger(FingerEvent::kMove, 2, b + move);
              }},
             {23,
              [&] {
                PushFinger(FingerEvent::kUp, 1, a + move);
                PushFinger(FingerEvent::kUp, 2, b + move);
              }},
             {24,
              [&] {
                after = Cam().pivotTarget();
                yawAfter = Cam().mouseX;
              }},
             {90, [&] { PushFinger(FingerEvent::kDown, 3, tap); }},
             {91, [&] { PushFinger(FingerEvent::kUp, 3, tap); }},
             {100, [&] { PushFinger(FingerEvent::kDown, 3, tap + glm::vec2(0.01f, 0)); }},
             {101, [&] { PushFinger(FingerEvent::kUp, 3, tap); }},
             {149,
              [&] {
                keepAfterTaps = OnWindow(KeepAt());
                bandRow = BandMiddle();
                perUnit = static_cast<float>(kWindow.y) / (2 * Cam().ortSize);
              }}});
  if (!keepAfterTaps) return;
  // The picture follows the fingers to the left: the view moves right over the field, by as
  // much ground as the fingers crossed, and the fingers turned nothing.
  EXPECT_NEAR(after.x - before.x, 0.1f * static_cast<float>(kWindow.x) / perUnit, 0.05f);
  EXPECT_NEAR(after.z, before.z, 1e-3);
  EXPECT_FLOAT_EQ(yawAfter, yawBefore);
  EXPECT_NEAR(keepAfterTaps->x, static_cast<float>(kWindow.x) / 2, 2);
  EXPECT_NEAR(keepAfterTaps->y, bandRow, 2);
}

TEST(PanWindow, TheWindowsEdgePansOnlyWhenChosen) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "edge pan on" : "edge pan off");
    glm::vec3 before{0}, after{1e9f};
    RunWindow(
        "Level6", 60,
        {{20,
          [&] {
            before = Cam().pivotTarget();
            test::PushMouseMove({kWindow.x - 2, kWindow.y / 2});
          }},
         {50, [&] { after = Cam().pivotTarget(); }}},
        chosen);
    if (after.x == 1e9f) return;
    if (chosen) {
      EXPECT_GT(after.x, before.x + 1);
    } else {
      EXPECT_FLOAT_EQ(after.x, before.x);
    }
  }
}

}  // namespace
}  // namespace gk
