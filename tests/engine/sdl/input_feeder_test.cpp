// SDL events into the engine's Input: coordinates flipped and scaled to drawable pixels,
// touches numbered by finger with their phases, SDL's touch-made mouse events dropped, and
// the pointer kept from the game while the inspector has it.
#include "engine/sdl/input_feeder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"

namespace gk::sdl {
namespace {

// A window of 640 x 360 units on a screen of twice the density.
const glm::ivec2 kWindow{640, 360};
const glm::ivec2 kDrawable{1280, 720};

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class InputFeederTest : public ::testing::Test {
 protected:
  void Feed(const SDL_Event& e, bool pointerToGame = true, bool keysToGame = true) {
    feeder_.Feed(e, kWindow, kDrawable, pointerToGame, keysToGame);
  }
  Input input_;
  Gamepad pad_;
  InputFeeder feeder_{input_, &pad_};
};

TEST_F(InputFeederTest, MouseLandsInDrawablePixelsFromTheBottomLeft) {
  input_.SetScreenSize(kDrawable.x, kDrawable.y);
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50));
  EXPECT_EQ(input_.mousePosition(), glm::vec2(200, 620));
  EXPECT_TRUE(input_.GetMouseButtonDown(1));
  EXPECT_TRUE(input_.GetButton("Fire2"));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // a "natural scrolling" wheel reports inverted
  Feed(wheel);
  EXPECT_FLOAT_EQ(input_.mouseScrollDelta().y, 2);
}

TEST_F(InputFeederTest, TouchesGetSmallFingerIdsPhasesAndPixelPositions) {
  Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
  Feed(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input_.GetTouch(0).position, glm::vec2(320, 180));
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(input_.GetTouch(1).fingerId, 1);
  input_.EndFrame();

  Feed(Finger(SDL_FINGERMOTION, 9001, 0.3f, 0.75f));
  Feed(Finger(SDL_FINGERUP, 42, 0.5f, 0.5f));
  const Touch* moved = input_.FindTouch(0);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->phase, TouchPhase::kMoved);
  EXPECT_FLOAT_EQ(moved->deltaPosition.x, 0.05f * 1280);
  EXPECT_EQ(input_.FindTouch(1)->phase, TouchPhase::kEnded);
  input_.EndFrame();

  // A new finger takes the freed number, as phones count; the held one keeps its own.
  Feed(Finger(SDL_FINGERDOWN, 7, 0.9f, 0.1f));
  ASSERT_NE(input_.FindTouch(1), nullptr);
  EXPECT_EQ(input_.FindTouch(1)->phase, TouchPhase::kBegan);
  EXPECT_EQ(input_.FindTouch(0)->phase, TouchPhase::kStationary);
  // Events for a finger never seen going down change nothing.
  Feed(Finger(SDL_FINGERUP, 12345, 0.5f, 0.5f));
  EXPECT_EQ(input_.touchCount(), 2);
}

TEST_F(InputFeederTest, MouseEventsMadeFromTouchesAreDropped) {
  // Input makes its own mouse from the first finger; SDL's copy would press the button twice.
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(input_.GetMouseButton(0));
  Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
  EXPECT_TRUE(input_.GetMouseButtonDown(0));
}

TEST_F(InputFeederTest, WhileTheInspectorHoldsThePointerPressesStayOutButReleasesGetIn) {
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  input_.EndFrame();
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), false);
  Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), false);
  EXPECT_FALSE(input_.GetMouseButton(1));
  EXPECT_EQ(input_.touchCount(), 0);
  // The left button went down in the game: its release must reach the game, or it sticks.
  Feed(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), false);
  EXPECT_TRUE(input_.GetMouseButtonUp(0));
}

TEST_F(InputFeederTest, KeysFeedTheGameAndTheFrontEndsShortcuts) {
  Feed(Key(SDL_KEYDOWN, SDLK_F3));
  Feed(Key(SDL_KEYDOWN, SDLK_F3, true));  // key repeat is not a new press
  Feed(Key(SDL_KEYDOWN, SDLK_a), true, false);
  EXPECT_EQ(feeder_.pressedKeys(), (std::vector<KeyCode>{KeyCode::kF3, KeyCode::kA}));
  EXPECT_TRUE(input_.GetKeyDown(KeyCode::kF3));
  EXPECT_FALSE(input_.GetKey(KeyCode::kA)) << "typing into the inspector stays out of the game";

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Feed(focus);
  input_.EndFrame();
  EXPECT_FALSE(input_.GetKey(KeyCode::kF3)) << "a key held while focus goes must not stay held";

  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  for (const Case& c :
       {Case{SDLK_a, KeyCode::kA}, Case{SDLK_z, KeyCode::kZ}, Case{SDLK_0, KeyCode::kAlpha0},
        Case{SDLK_9, KeyCode::kAlpha9}, Case{SDLK_F12, KeyCode::kF12},
        Case{SDLK_KP_ENTER, KeyCode::kReturn}, Case{SDLK_LEFT, KeyCode::kLeftArrow},
        Case{SDLK_CAPSLOCK, KeyCode::kNone}}) {
    EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
  }
}

TEST_F(InputFeederTest, ControllersPlugInAndOutAndTheirButtonsAndSticksReachThePad) {
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = 0;  // no such device here: counted all the same, under its number
  Feed(added);
  EXPECT_EQ(pad_.connectedCount(), 1);

  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  Feed(button);
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32768;  // pushed away from the player: up
  Feed(axis);
  EXPECT_TRUE(pad_.GetButtonDown(PadButton::kRightShoulder));
  EXPECT_FLOAT_EQ(pad_.leftStick().y, 1);
  EXPECT_TRUE(pad_.usedThisFrame());
  EXPECT_FALSE(input_.GetMouseButton(0)) << "the pad is no mouse";

  // Taken out with the button still held: nothing stays pressed or pushed.
  pad_.EndFrame();
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 0;
  Feed(removed);
  EXPECT_EQ(pad_.connectedCount(), 0);
  EXPECT_FALSE(pad_.GetButton(PadButton::kRightShoulder));
  EXPECT_TRUE(pad_.GetButtonUp(PadButton::kRightShoulder));
  EXPECT_EQ(pad_.leftStick(), glm::vec2(0));
}

}  // namespace
}  // namespace gk::sdl
