// Input: button edges over frames, named buttons and axes, touches and their phases, the
// mouse driven by touches, and the pointer list the user interface reads.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gk {
namespace {

// One way to read and feed a button: a key, a mouse button or a named button.
struct ButtonKind {
  std::string name;
  std::function<void(Input&)> press;
  std::function<void(Input&)> release;
  std::function<std::string(const Input&)> read;  // "D" down, "H" held, "U" up, "-" idle
};

std::string Edges(bool down, bool held, bool up) {
  std::string s;
  if (down) s += 'D';
  if (held) s += 'H';
  if (up) s += 'U';
  return s.empty() ? "-" : s;
}

std::vector<ButtonKind> Kinds() {
  return {
      {"key Space", [](Input& in) { in.KeyDown(KeyCode::kSpace); },
       [](Input& in) { in.KeyUp(KeyCode::kSpace); },
       [](const Input& in) {
         return Edges(in.GetKeyDown(KeyCode::kSpace), in.GetKey(KeyCode::kSpace),
                      in.GetKeyUp(KeyCode::kSpace));
       }},
      {"named Jump", [](Input& in) { in.KeyDown(KeyCode::kSpace); },
       [](Input& in) { in.KeyUp(KeyCode::kSpace); },
       [](const Input& in) {
         return Edges(in.GetButtonDown("Jump"), in.GetButton("Jump"), in.GetButtonUp("Jump"));
       }},
      {"left mouse button", [](Input& in) { in.MouseButtonDown(0); },
       [](Input& in) { in.MouseButtonUp(0); },
       [](const Input& in) {
         return Edges(in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0));
       }},
      {"named Fire2 is the right mouse button", [](Input& in) { in.MouseButtonDown(1); },
       [](Input& in) { in.MouseButtonUp(1); },
       [](const Input& in) {
         return Edges(in.GetButtonDown("Fire2"), in.GetButton("Fire2"), in.GetButtonUp("Fire2"));
       }},
  };
}

TEST(InputButtons, EdgesLastOneFrameAndHeldLastsBetween) {
  // Per frame the events fed before it ('p' press, 'r' release), then what is read in it.
  struct Case {
    const char* name;
    std::vector<std::string> events;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"press, hold, release", {"p", "", "", "r", ""}, {"DH", "H", "H", "U", "-"}},
      {"press and release in one frame", {"pr", "", ""}, {"DH", "U", "-"}},
      {"a repeated press while held is no new press", {"p", "p", "r"}, {"DH", "H", "U"}},
      {"a release while up does nothing", {"r", "", "p"}, {"-", "-", "DH"}},
      {"release and press again in one frame", {"p", "rp", ""}, {"DH", "DHU", "H"}},
      {"down, up, down in one frame stays down", {"prp", "", "r"}, {"DH", "H", "U"}},
  };
  for (const ButtonKind& kind : Kinds()) {
    for (const Case& c : cases) {
      Input in;
      std::vector<std::string> reads;
      for (const std::string& events : c.events) {
        for (char e : events) (e == 'p' ? kind.press : kind.release)(in);
        reads.push_back(kind.read(in));
        in.EndFrame();
      }
      EXPECT_EQ(reads, c.reads) << kind.name << ": " << c.name;
    }
  }
}

TEST(InputButtons, KeysAndButtonsAreIndependentAndOutOfRangeIsIdle) {
  Input in;
  in.KeyDown(KeyCode::kEscape);
  in.MouseButtonDown(2);
  EXPECT_TRUE(in.GetKey(KeyCode::kEscape));
  EXPECT_TRUE(in.GetButton("Cancel"));
  EXPECT_FALSE(in.GetKey(KeyCode::kSpace));
  EXPECT_TRUE(in.GetButton("Fire3"));
  EXPECT_FALSE(in.GetButton("Fire1"));
  EXPECT_FALSE(in.GetButton("Fire2"));
  // Bad numbers and names read as idle instead of reaching outside the tables.
  in.MouseButtonDown(7);
  in.KeyDown(static_cast<KeyCode>(999));
  EXPECT_FALSE(in.GetMouseButton(7));
  EXPECT_FALSE(in.GetMouseButton(-1));
  EXPECT_FALSE(in.GetKey(static_cast<KeyCode>(999)));
  EXPECT_FALSE(in.GetButton("Fire9"));
  EXPECT_EQ(in.GetAxis("Mouse Z"), 0.0f);
}

TEST(InputAxes, MouseAxesAndWheelAreScaledPerFrameWithYUp) {
  Input in;
  in.SetScreenSize(800, 600);
  in.MouseMove({100, 100});
  in.EndFrame();
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);

  in.MouseMove({110, 95});
  in.MouseMove({130, 80});  // two moves in one frame add up
  in.MouseWheel(1);
  in.MouseWheel(1);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 3.0f);   // 30 pixels right
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), -2.0f);  // 20 pixels down
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(in.mousePosition(), glm::vec2(130, 80));
  in.EndFrame();
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.GetAxis("Mouse Y"), 0.0f);
  EXPECT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(in.mousePosition(), glm::vec2(130, 80));  // the position stays

  in.MouseWheel(-1.5f);  // wheel towards the user
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), -0.15f);
  // Window pixels count y from the top.
  EXPECT_EQ(in.FromWindowPixels(10, 0), glm::vec2(10, 600));
  EXPECT_EQ(in.FromWindowPixels(10, 600), glm::vec2(10, 0));
}

std::string Phases(const Input& in) {
  static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  std::string s;
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& t = in.GetTouch(i);
    if (!s.empty()) s += ' ';
    s += std::to_string(t.fingerId) + ":" + kNames[static_cast<int>(t.phase)];
  }
  return s;
}

TEST(InputTouches, PhasesAndMovementOverFrames) {
  Input in;
  in.TouchDown(3, {10, 10});
  in.TouchMove(3, {12, 10});  // moved in the frame it began: still Began, no movement
  EXPECT_EQ(Phases(in), "3:Began");
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(0));
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(12, 10));
  in.EndFrame();

  EXPECT_EQ(Phases(in), "3:Stationary");
  in.TouchDown(7, {50, 50});
  in.EndFrame();

  in.TouchMove(3, {15, 14});
  in.TouchMove(3, {20, 20});
  EXPECT_EQ(Phases(in), "3:Moved 7:Stationary");
  EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(8, 10));
  EXPECT_EQ(in.FindTouch(7)->deltaPosition, glm::vec2(0));
  in.EndFrame();

  in.TouchUp(3, {20, 20});
  in.TouchCancel(7);
  EXPECT_EQ(Phases(in), "3:Ended 7:Canceled");  // listed once more in their last frame
  in.EndFrame();
  EXPECT_EQ(in.touchCount(), 0);

  // A tap within one frame: Began, then Ended in the next frame.
  in.TouchDown(1, {5, 5});
  in.TouchUp(1, {5, 5});
  EXPECT_EQ(Phases(in), "1:Began");
  in.EndFrame();
  EXPECT_EQ(Phases(in), "1:Ended");
  in.EndFrame();
  EXPECT_EQ(in.touchCount(), 0);

  // Events of a finger that is not down are ignored, and so is a second down.
  in.TouchMove(9, {1, 1});
  in.TouchUp(9, {1, 1});
  EXPECT_EQ(in.touchCount(), 0);
  in.TouchDown(2, {1, 1});
  in.TouchDown(2, {4, 4});
  EXPECT_EQ(Phases(in), "2:Began");
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(1, 1));
}

TEST(InputTouches, TheFirstFingerDrivesTheMouseAndThePointerListPrefersTouches) {
  Input in;
  in.MouseMove({300, 300});
  in.EndFrame();
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_EQ(in.pointers()[0].id, PointerState::kMouse);

  in.TouchDown(0, {40, 60});
  in.TouchDown(1, {90, 90});
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(40, 60));
  EXPECT_EQ(in.GetAxis("Mouse X"), 0.0f);  // the pointer jumps to the finger
  std::vector<PointerState> p = in.pointers();
  ASSERT_EQ(p.size(), 2u);  // the touches only: the mouse copy would click twice
  EXPECT_EQ(p[0].id, 0);
  EXPECT_TRUE(p[0].pressed && p[0].held);
  EXPECT_EQ(p[1].position, glm::vec2(90, 90));
  in.EndFrame();

  in.TouchMove(1, {0, 0});  // the second finger does not move the pointer
  in.TouchMove(0, {50, 60});
  EXPECT_EQ(in.mousePosition(), glm::vec2(50, 60));
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 1.0f);
  in.EndFrame();

  in.TouchUp(0, {50, 60});
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  p = in.pointers();
  EXPECT_TRUE(p[0].released && !p[0].held && !p[0].canceled);
  in.TouchCancel(1);
  EXPECT_TRUE(in.pointers()[1].canceled);
  in.EndFrame();

  // Without the simulation the mouse stays where it was.
  in.SetSimulateMouseWithTouches(false);
  in.TouchDown(4, {1, 2});
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(50, 60));
}

TEST(InputKeys, NamesRoundTrip) {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
  }
  EXPECT_EQ(KeyName(KeyCode::kF12), "F12");
  EXPECT_EQ(KeyName(KeyCode::kAlpha7), "Alpha7");
  EXPECT_EQ(KeyName(KeyCode::kBackquote), "Backquote");
  EXPECT_EQ(KeyFromName("Fnord"), KeyCode::kNone);
}

}  // namespace
}  // namespace gk
