// The pad's reading: the dead zone and the sticks' sense, the edges of a frame, and what a
// controller taken out leaves behind.
#include "engine/input/gamepad.h"

#include <gtest/gtest.h>

namespace gk {
namespace {

TEST(Gamepad, SticksReadUpPositiveAndStartFromZeroOutsideTheDeadZone) {
  struct Case {
    float raw;       // as the driver reports the left stick's y (down positive)
    float expected;  // as the game reads it (up positive)
  };
  const Case cases[] = {
      {0.0f, 0.0f},  {0.15f, 0.0f}, {-0.2f, 0.0f}, {-0.6f, 0.5f},
      {0.6f, -0.5f}, {-1.0f, 1.0f}, {-3.0f, 1.0f},  // a value past the end reads as the end
  };
  for (const Case& c : cases) {
    Gamepad pad;
    pad.SetAxis(PadAxis::kLeftY, c.raw);
    EXPECT_NEAR(pad.leftStick().y, c.expected, 1e-5f) << c.raw;
    EXPECT_EQ(pad.usedThisFrame(), c.expected != 0) << c.raw;
  }
  Gamepad pad;
  pad.SetAxis(PadAxis::kTriggerLeft, -0.5f);  // triggers do not go below rest
  EXPECT_EQ(pad.GetAxis(PadAxis::kTriggerLeft), 0);
}

TEST(Gamepad, APressAndReleaseInOneFrameAreBothSeenOneFrameApart) {
  Gamepad pad;
  pad.ButtonDown(PadButton::kA);
  pad.ButtonDown(PadButton::kA);  // no second press while held
  pad.ButtonUp(PadButton::kA);
  EXPECT_TRUE(pad.GetButtonDown(PadButton::kA));
  EXPECT_FALSE(pad.GetButtonUp(PadButton::kA));
  pad.EndFrame();
  EXPECT_FALSE(pad.GetButtonDown(PadButton::kA));
  EXPECT_TRUE(pad.GetButtonUp(PadButton::kA));
  EXPECT_FALSE(pad.GetButton(PadButton::kA));
  pad.EndFrame();
  EXPECT_FALSE(pad.GetButtonUp(PadButton::kA));
  pad.ButtonUp(PadButton::kA);  // a release of a button that is up is nothing
  EXPECT_FALSE(pad.GetButtonUp(PadButton::kA));
}

TEST(Gamepad, OnlyTheLastControllerTakenOutLetsGoOfEverything) {
  Gamepad pad;
  pad.Connect(4, "left hand");
  pad.Connect(9, "right hand");
  pad.Connect(4, "left hand");  // announced twice
  EXPECT_EQ(pad.connectedNames(), (std::vector<std::string>{"left hand", "right hand"}));
  pad.ButtonDown(PadButton::kStart);
  pad.SetAxis(PadAxis::kRightX, 1);
  pad.EndFrame();
  pad.Disconnect(4);
  EXPECT_TRUE(pad.GetButton(PadButton::kStart)) << "the other controller may hold it";
  pad.Disconnect(9);
  EXPECT_EQ(pad.connectedCount(), 0);
  EXPECT_FALSE(pad.GetButton(PadButton::kStart));
  EXPECT_EQ(pad.rightStick(), glm::vec2(0));
}

}  // namespace
}  // namespace gk
