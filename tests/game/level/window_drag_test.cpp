// Towers dragged in a level of the game through the window's own path: SDL mouse, key and
// finger events into Input by the front end's feeder, the interface's pointer pass, the
// building tool's engine pointer and the battle camera.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/sdl/input_feeder.h"
#include "engine/ui/rect_transform.h"
#include "game/battlefield/tower_builder.h"
#include "game/cameras/camera_controller.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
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

// A level played through the window's input path, its camera settled after Play.
class WindowDrag {
 public:
  WindowDrag(const std::string& level, RuntimePlatform platform)
      : list_(ReadSceneList(kAssets)),
        engine_(CheckedLevelSource(MakeFileSceneSource(kAssets)), list_.scenes) {
    engine_.context().random().Seed(1);
    RegisterAllComponents(engine_.context());
    engine_.context().Own<PreferenceStore>();
    engine_.context().Own<Platform>(engine_, platform);
    input_ = &engine_.context().Own<Input>();
    input_->SetScreenSize(kScreen.x, kScreen.y);
    input_->SetDevices(platform != RuntimePlatform::kAndroid, true);
    feeder_ = std::make_unique<sdl::InputFeeder>(*input_);
    test::HookPointerPass(engine_, *input_);
    EXPECT_EQ(engine_.scenes().LoadNow(level), "");
    driver_ = std::make_unique<HeadlessDriver>(engine_);
    driver_->RunFrames(1);
    UIController::current->PlayBtnClick();
    driver_->RunFrames(120);  // the camera settles on the field
  }

  void Frames(int n) { driver_->RunFrames(n); }
  Scene& scene() { return *engine_.activeScene(); }

  // Window pixels (y down) of a world point and of a HUD element's centre.
  glm::vec2 ScreenOf(glm::vec3 world) {
    const glm::vec3 p = Camera::main(scene())->WorldToScreenPoint(world);
    return {p.x, static_cast<float>(kScreen.y) - p.y};
  }
  glm::vec2 CentreOf(const Component& widget) {
    const Rect r = widget.GetComponent<RectTransform>()->screenRect();
    EXPECT_GT(r.size.x, 0) << widget.gameObject()->name() << " is not on the screen";
    return {r.center().x, static_cast<float>(kScreen.y) - r.center().y};
  }
  TowerButton& Button(const std::string& kind) {
    for (TowerButton* b : scene().FindObjectsOfType<TowerButton>()) {
      if (b->kind == kind) return *b;
    }
    ADD_FAILURE() << "no " << kind << " button";
    return *scene().FindObjectsOfType<TowerButton>().front();
  }
  HudButton& Hud(const std::string& action) {
    for (HudButton* b : scene().FindObjectsOfType<HudButton>()) {
      if (b->action == action && b->isActiveAndEnabled()) return *b;
    }
    ADD_FAILURE() << "no " << action << " button on the screen";
    return *scene().FindObjectsOfType<HudButton>().front();
  }
  [[nodiscard]] bool CameraFrozen() {
    const CameraController* camera = scene().FindObjectOfType<CameraController>();
    return camera && camera->isBlock;
  }

  // One frame for each event, as a window gets them.
  void Mouse(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(at.x);
      e.motion.y = static_cast<int>(at.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<int>(at.x);
      e.button.y = static_cast<int>(at.y);
    }
    Feed(e);
  }
  // The mouse moves to `at` in a few steps, a frame each.
  void Slide(glm::vec2 from, glm::vec2 to) {
    for (int step = 1; step <= 6; ++step)
      Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 6));
  }
  void Click(glm::vec2 at) {
    Mouse(SDL_MOUSEMOTION, at);
    Mouse(SDL_MOUSEBUTTONDOWN, at);
    Mouse(SDL_MOUSEBUTTONUP, at);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Feed(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Feed(e);
  }
  // A tower dragged with the mouse from its button and let go over a world point.
  void DragAndDrop(const std::string& kind, glm::vec3 to) {
    const glm::vec2 from = CentreOf(Button(kind));
    Mouse(SDL_MOUSEMOTION, from);
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    Slide(from, ScreenOf(to));
    Mouse(SDL_MOUSEBUTTONUP, ScreenOf(to));
    Frames(1);
  }
  // The tower standing with its centre at (x, z), or null.
  Tower* TowerAt(float x, float z) {
    for (Tower* t : scene().FindObjectsOfType<Tower>()) {
      const glm::vec3 p = t->transform().position();
      if (std::abs(p.x - x) < 1e-3f && std::abs(p.z - z) < 1e-3f) return t;
    }
    return nullptr;
  }
  void Finger(Uint32 type, SDL_FingerID finger, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x / static_cast<float>(kScreen.x);
    e.tfinger.y = at.y / static_cast<float>(kScreen.y);
    Feed(e);
  }

 private:
  void Feed(const SDL_Event& e) {
    feeder_->Feed(e, kScreen, kScreen, true, true);
    driver_->RunFrames(1);
  }

  SceneList list_;
  Engine engine_;
  Input* input_ = nullptr;
  std::unique_ptr<sdl::InputFeeder> feeder_;
  std::unique_ptr<HeadlessDriver> driver_;
};

// A tower dropped just north of a model that stands taller than the cells behind it (a tower,
// a tree) stands on the cells under the pointer, not on the ones the model's top hides; the
// standing tower still opens its edit panel when its figure is clicked.
TEST(WindowDrag, ADropLandsOnTheCellsUnderThePointerBehindATallModel) {
  WindowDrag level("Level1", RuntimePlatform::kDesktopPlayer);
  level.DragAndDrop("archer", {8.5f, 0, 5.5f});
  ASSERT_NE(level.TowerAt(8.5f, 5.5f), nullptr);

  struct Case {
    const char* what;
    glm::vec3 drop;      // the centre let go over, one cell north of the model
    bool behindCollider;  // the model's collider lies between the camera and that point
  };
  const Case cases[] = {
      {"north of a standing archer tower", {8.5f, 0, 7.5f}, true},
      {"north of the tree at (13, 5)", {12.5f, 0, 6.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.behindCollider) {
      // The fault's condition: the models' first hit is the standing tower, one cell south.
      const Camera& camera = *Camera::main(level.scene());
      const Ray ray = camera.ScreenPointToRay(glm::vec2(camera.WorldToScreenPoint(c.drop)));
      RaycastHit hit;
      ASSERT_TRUE(level.scene().Service<PhysicsWorld>().Raycast(ray, hit));
      ASSERT_TRUE(hit.gameObject() && hit.gameObject()->CompareTag("Tower"));
    }
    level.DragAndDrop("archer", c.drop);
    EXPECT_STREQ(TowerBuilder::RefusalName(TowerBuilder::current->lastRefusal()), "");
    EXPECT_NE(level.TowerAt(c.drop.x, c.drop.z), nullptr) << "it stands under the pointer";
  }

  // A click on the first tower's figure, above its cells, still selects it.
  level.Click(level.ScreenOf({8.5f, 2.0f, 5.5f}));
  UIController& hud = *UIController::current;
  EXPECT_TRUE(hud.towerEditPanel->gameObject()->activeSelf());
  EXPECT_EQ(TowerBuilder::current->curSelectedTower.get(), level.TowerAt(8.5f, 5.5f));
}

// A drag under way when the game pauses is given up: the release while paused, the resume and
// the next click on the field leave no tower, the camera moves again and the keys work.
TEST(WindowDrag, PausingMidDragGivesTheDragUp) {
  enum class Way { kEscapeKey, kSecondFingerOnPause };
  for (const Way way : {Way::kEscapeKey, Way::kSecondFingerOnPause}) {
    SCOPED_TRACE(way == Way::kEscapeKey ? "Esc with the mouse" : "a second finger on Pause");
    const bool touch = way == Way::kSecondFingerOnPause;
    WindowDrag level("Level1", touch ? RuntimePlatform::kAndroid
                                     : RuntimePlatform::kDesktopPlayer);
    GameManager& gm = *GameManager::current;
    const int coins = gm.GetCoins();
    TowerButton& archer = level.Button("archer");
    const glm::vec2 button = level.CentreOf(archer);
    const glm::vec2 field = level.ScreenOf({8.5f, 0, 5.5f});

    if (touch) {
      level.Finger(SDL_FINGERDOWN, 1, button);
      for (int step = 1; step <= 6; ++step)
        level.Finger(SDL_FINGERMOTION, 1, button + (field - button) * (step / 6.0f));
    } else {
      level.Mouse(SDL_MOUSEMOTION, button);
      level.Mouse(SDL_MOUSEBUTTONDOWN, button);
      level.Slide(button, field);
    }
    ASSERT_TRUE(TowerBuilder::current->isPressed);
    ASSERT_TRUE(level.CameraFrozen());

    if (touch) {
      const glm::vec2 pause = level.CentreOf(level.Hud("Pause"));
      level.Finger(SDL_FINGERDOWN, 2, pause);
      level.Finger(SDL_FINGERUP, 2, pause);
    } else {
      level.Key(SDLK_ESCAPE);
    }
    ASSERT_TRUE(gm.IsPaused());
    EXPECT_FALSE(TowerBuilder::current->isPressed) << "the drag ended with the pause";
    EXPECT_FALSE(level.CameraFrozen());

    // Let go while paused, resume, and click (or tap) the field.
    if (touch) {
      level.Finger(SDL_FINGERUP, 1, field);
    } else {
      level.Mouse(SDL_MOUSEBUTTONUP, field);
    }
    level.Key(SDLK_ESCAPE);
    ASSERT_FALSE(gm.IsPaused());
    EXPECT_FALSE(archer.dragging());
    if (touch) {
      level.Finger(SDL_FINGERDOWN, 3, field);
      level.Finger(SDL_FINGERUP, 3, field);
    } else {
      level.Click(field);
    }
    level.Frames(1);
    EXPECT_TRUE(level.scene().FindObjectsOfType<Tower>().empty()) << "no tower was dropped";
    EXPECT_EQ(gm.GetCoins(), coins);
    EXPECT_FALSE(level.CameraFrozen());
    EXPECT_TRUE(TowerBuilder::current->EditsAllowed()) << "U and S act again";

    // And a new drag from the button drops where it is let go.
    if (touch) {
      level.Finger(SDL_FINGERDOWN, 4, button);
      for (int step = 1; step <= 6; ++step)
        level.Finger(SDL_FINGERMOTION, 4, button + (field - button) * (step / 6.0f));
      level.Finger(SDL_FINGERUP, 4, field);
    } else {
      level.Mouse(SDL_MOUSEMOTION, button);
      level.Mouse(SDL_MOUSEBUTTONDOWN, button);
      level.Slide(button, field);
      level.Mouse(SDL_MOUSEBUTTONUP, field);
    }
    level.Frames(1);
    EXPECT_EQ(level.scene().FindObjectsOfType<Tower>().size(), 1u);
    EXPECT_LT(gm.GetCoins(), coins);
  }
}

}  // namespace
}  // namespace gk
