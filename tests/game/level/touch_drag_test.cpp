// A tower dragged off its HUD button by a finger, through the window's own path: SDL finger
// events into Input by the front end's feeder, the interface's pointer pass, the building
// tool's engine pointer. On a desktop touch screen and on a phone alike the finger's lift
// drops the tower where it is.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/sdl/input_feeder.h"
#include "engine/ui/rect_transform.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "support/pointer_pass.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
const glm::ivec2 kScreen{1280, 720};

SDL_Event Finger(Uint32 type, glm::vec2 pixel) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = 4711;
  // SDL counts from the top-left in fractions of the window.
  e.tfinger.x = pixel.x / static_cast<float>(kScreen.x);
  e.tfinger.y = 1 - pixel.y / static_cast<float>(kScreen.y);
  return e;
}

TEST(TouchDrag, AFingerDragsATowerOffItsButtonAndLiftingDropsIt) {
  for (const RuntimePlatform platform :
       {RuntimePlatform::kDesktopPlayer, RuntimePlatform::kAndroid}) {
    SCOPED_TRACE(RuntimePlatformName(platform));
    const SceneList list = ReadSceneList(kAssets);
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    engine.context().random().Seed(1);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    engine.context().Own<Platform>(engine, platform);
    Input& input = engine.context().Own<Input>();
    input.SetScreenSize(kScreen.x, kScreen.y);
    input.SetDevices(platform != RuntimePlatform::kAndroid, true);
    sdl::InputFeeder feeder(input);
    // As the front end hooks a frame: the interface sees the frame's pointers first.
    test::HookPointerPass(engine, input);
    auto feed = [&](Uint32 type, glm::vec2 pixel) {
      feeder.Feed(Finger(type, pixel), kScreen, kScreen, true, true);
    };

    ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    UIController::current->PlayBtnClick();
    driver.RunFrames(120);  // the camera settles on the field
    GameManager& gm = *GameManager::current;
    const int coins = gm.GetCoins();

    TowerButton* archer = nullptr;
    for (TowerButton* b : engine.activeScene()->FindObjectsOfType<TowerButton>()) {
      if (b->kind == "archer") archer = b;
    }
    ASSERT_NE(archer, nullptr);
    const Rect button = archer->GetComponent<RectTransform>()->screenRect();
    ASSERT_GT(button.size.x, 0);
    auto screenOf = [&](glm::vec3 world) {
      const glm::vec3 p = Camera::main(*engine.activeScene())->WorldToScreenPoint(world);
      return glm::vec2(p);
    };

    feed(SDL_FINGERDOWN, button.center());
    driver.RunFrames(1);
    ASSERT_TRUE(archer->dragging());
    ASSERT_TRUE(TowerBuilder::current->isPressed);
    // The finger slides onto the field in a few moves and lifts over cells 8..9, 5..6.
    const glm::vec3 drop(8.5f, 0, 5.5f);
    const glm::vec2 from = button.center();
    for (int step = 1; step <= 6; ++step) {
      const glm::vec2 to = screenOf(drop);
      feed(SDL_FINGERMOTION, from + (to - from) * (static_cast<float>(step) / 6));
      driver.RunFrames(1);
    }
    feed(SDL_FINGERUP, screenOf(drop));
    driver.RunFrames(2);

    EXPECT_FALSE(TowerBuilder::current->isPressed);
    EXPECT_FALSE(archer->dragging());
    const auto towers = engine.activeScene()->FindObjectsOfType<Tower>();
    ASSERT_EQ(towers.size(), 1u) << "one archer stands";
    const glm::vec3 at = towers.front()->transform().position();
    EXPECT_NEAR(at.x, drop.x, 1e-3f);
    EXPECT_NEAR(at.z, drop.z, 1e-3f);
    EXPECT_LT(gm.GetCoins(), coins) << "and it was paid for";
  }
}

}  // namespace
}  // namespace gk
