// A whole level played by a game controller through the window: the front end runs Level1 on
// the offscreen driver, and only controller events go into SDL's queue: the controller
// plugged in, the left stick carrying the cursor to Play, to the speed button, to a tower
// button and on to a cell, A to click, pick and drop, select a tower, X to upgrade it. What to
// build and upgrade is the built-in greedy player's choice; the pad carries each one out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/quality.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/sdl/frontend.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/tower_builder.h"
#include "game/gamepad/gamepad_cursor.h"
#include "game/level/game_manager.h"
#include "game/level/hud_button.h"
#include "game/level/level_check.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "support/sdl_events.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// What the pad driver waits for before its next step: the cursor on a widget or a cell.
struct Goal {
  std::function<std::optional<glm::vec2>()> where;  // the screen point to steer at
  std::function<bool(const GamepadCursor&)> there;  // the cursor has arrived
};

// Steers the cursor with the left stick, a little less hard the nearer it gets, as a thumb
// does; nothing else touches the game.
class PadDriver {
 public:
  // One step of the plan: steer somewhere, or press a button.
  struct Step {
    std::optional<Goal> goal;
    std::optional<SDL_GameControllerButton> press;
  };

  void Add(Step step) { plan_.push_back(std::move(step)); }
  [[nodiscard]] bool idle() const { return plan_.empty() && !releasing_; }

  // Pushes this shown frame's events.
  void Frame() {
    if (releasing_) {
      test::PushPadButton(*releasing_, false);
      releasing_.reset();
      return;
    }
    if (plan_.empty()) return;
    Step& step = plan_.front();
    const GamepadCursor* cursor = GamepadCursor::current.get();
    if (step.press) {
      test::PushPadButton(*step.press, true);
      releasing_ = step.press;
      plan_.pop_front();
      return;
    }
    if (!cursor) return;
    const std::optional<glm::vec2> at = step.goal->where();
    if (step.goal->there(*cursor) || !at) {
      Stick({0, 0});
      plan_.pop_front();
      return;
    }
    if (++steered_ > 600) {
      ADD_FAILURE() << "the cursor never reached its goal " << cursor->position().x << "," << cursor->position().y << " target " << static_cast<int>(cursor->target()) << " cell " << cursor->cell().x << "," << cursor->cell().y << " goal " << (at ? at->x : -1) << "," << (at ? at->y : -1);
      plan_.clear();
      return;
    }
    const glm::vec2 delta = *at - cursor->position();
    const float length = glm::length(delta);
    const glm::vec2 push = length > 0 ? delta / length * std::min(1.0f, length / 120 + 0.05f) : delta;
    Stick(push);
  }
  void ResetSteering() { steered_ = 0; }

 private:
  void Stick(glm::vec2 v) {
    // Out of the dead zone by the push, y down as SDL counts.
    auto raw = [](float a) { return a == 0 ? 0.0f : (a > 0 ? 1 : -1) * (0.2f + 0.8f * std::abs(a)); };
    test::PushPadAxis(SDL_CONTROLLER_AXIS_LEFTX, raw(v.x));
    test::PushPadAxis(SDL_CONTROLLER_AXIS_LEFTY, -raw(v.y));
  }

  std::deque<Step> plan_;
  std::optional<SDL_GameControllerButton> releasing_;
  int steered_ = 0;
};

Selectable* HudWidget(Scene& scene, const std::string& action) {
  for (HudButton* b : scene.FindObjectsOfType<HudButton>()) {
    if (b->action == action && b->isActiveAndEnabled()) return b->GetComponent<Selectable>();
  }
  return nullptr;
}

TowerButton* TowerWidget(Scene& scene, const std::string& kind) {
  for (TowerButton* b : scene.FindObjectsOfType<TowerButton>()) {
    if (b->kind == kind) return b;
  }
  return nullptr;
}

std::optional<glm::vec2> CentreOf(const Selectable* widget) {
  if (!widget) return std::nullopt;
  return widget->GetComponent<RectTransform>()->screenRect().center();
}

TEST(PadLevel, Level1IsWonByControllerEventsAlone) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(3);
  RegisterAllComponents(c);
  AddGamepadPlay(engine);
  c.Own<Input>();
  c.Own<Platform>(engine, RuntimePlatform::kDesktopPlayer);
  c.Own<Quality>(0);
  c.Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  // The level's event lines, written as the game goes; the run only watches.
  std::ostringstream lines, errors;
  LevelRun run(engine, lines, errors);
  run.Attach("Level1");
  run.SetWatchOnly(true);
  run.Begin({}, {});
  run.BeforeFrame();
  engine.endOfFrame.push_back([&] {
    run.AfterFrame();
    run.BeforeFrame();
  });

  GreedyBot bot;
  PadDriver pad;
  int levelFrame = 0;  // engine frames since Play, for the bot's clock
  bool started = false, won = false;
  int placed = 0, upgraded = 0;
  auto scene = [&]() -> Scene& { return *engine.activeScene(); };
  auto toWidget = [&](std::function<Selectable*()> widget) {
    pad.Add({Goal{[widget] { return CentreOf(widget()); },
                  [widget](const GamepadCursor& cur) {
                    return widget() && cur.widget() == widget();
                  }},
             {}});
  };
  auto toCell = [&](int x, int y) {
    pad.Add({Goal{[&, x, y]() -> std::optional<glm::vec2> {
                    Camera* camera = Camera::main(scene());
                    if (!camera) return std::nullopt;
                    const float half = TowerBuilder::current->isPressed ? 0.5f : 0.0f;
                    return glm::vec2(camera->WorldToScreenPoint(
                        {static_cast<float>(x) + half, 0, static_cast<float>(y) + half}));
                  },
                  [x, y](const GamepadCursor& cur) {
                    return cur.target() == GamepadCursor::Target::kCell &&
                           cur.cell() == glm::ivec2(x, y);
                  }},
             {}});
  };
  auto press = [&](SDL_GameControllerButton b) { pad.Add({std::nullopt, b}); };

  sdl::FrontendOptions options;
  options.screenshotPath = ::testing::TempDir() + "/pad_level.png";
  options.frames = 6000;
  options.windowSize = {640, 360};
  options.audio = false;
  options.framesPerShownFrame = [] {
    return GameManager::current ? GameManager::current->speed() : 1;
  };
  options.afterInput = [&] {
    if (started) ++levelFrame;
  };
  options.beforeEvents = [&](int shown) {
    if (shown == 2) test::PushPadAdded(0);
    if (shown < 4) return;
    const UIController* hud = UIController::current.get();
    if (hud && hud->victoryPanel && hud->victoryPanel->activeSelf()) {
      won = true;
      engine.Quit();
      return;
    }
    if (shown == 4) {
      // Play, then the speed button twice (x4), all by the cursor.
      toWidget([&] { return HudWidget(scene(), "Play"); });
      press(SDL_CONTROLLER_BUTTON_A);
      toWidget([&] { return HudWidget(scene(), "Speed"); });
      press(SDL_CONTROLLER_BUTTON_A);
      press(SDL_CONTROLLER_BUTTON_A);
    }
    if (pad.idle() && GameManager::current && GameManager::current->speed() == 4) started = true;
    if (pad.idle() && started) {
      if (std::optional<ScriptAction> a = bot.Next(scene(), levelFrame)) {
        pad.ResetSteering();
        if (a->kind == ScriptAction::Kind::Place) {
          const std::string kind = a->tower;
          toWidget([&, kind] { return TowerWidget(scene(), kind); });
          press(SDL_CONTROLLER_BUTTON_A);  // picks the tower up
          toCell(a->x, a->y);
          press(SDL_CONTROLLER_BUTTON_A);  // drops it
          ++placed;
        } else if (a->kind == ScriptAction::Kind::Upgrade) {
          toCell(a->x + 1, a->y + 1);
          press(SDL_CONTROLLER_BUTTON_A);  // selects the tower
          press(SDL_CONTROLLER_BUTTON_X);  // upgrades it
          press(SDL_CONTROLLER_BUTTON_B);  // closes the edit panel, which stays open after Upgrade
          ++upgraded;
        }
      }
    }
    pad.Frame();
  };
  const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
  if (result.noDisplay) GTEST_SKIP() << result.error;
  ASSERT_EQ(result.exitCode, 0) << result.error;
  EXPECT_TRUE(won) << "after " << result.framesRun << " shown frames, " << placed
                   << " towers and " << upgraded << " upgrades";
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = lines.str().find(what); at != std::string::npos;
         at = lines.str().find(what, at + 1))
      ++n;
    return n;
  };
  SCOPED_TRACE(lines.str());
  EXPECT_EQ(count("\"event\":\"victory\""), 1u);
  // What stands at the end: every tower the pad dropped, some of them upgraded.
  int standing = 0, upgradedStanding = 0;
  for (const Tower* t : scene().FindObjectsOfType<Tower>()) {
    ++standing;
    if (t->gameObject()->name().back() != '1') ++upgradedStanding;  // ArcherTower2, ...
  }
  // The bot's last wish may come too late: the level can end while the cursor travels.
  EXPECT_GE(standing, placed - 1);
  EXPECT_GE(standing, 6);
  EXPECT_GE(upgradedStanding, 4);
  EXPECT_GE(upgraded, 8);
  EXPECT_EQ(count("\"event\":\"speed\""), 2u) << "x2, then x4";
}

}  // namespace
}  // namespace gk
