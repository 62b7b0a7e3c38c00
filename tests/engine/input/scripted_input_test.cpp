// ScriptedInput: actions at frames and at times, fed through Input's own calls, replayed
// the same on every run and going on while the game is paused.
#include "engine/input/scripted_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace gk {
namespace {

// Runs `frames` frames of 1/60 s: feed, record what a component would read, end the frame.
std::vector<std::string> Replay(ScriptedInput& script, int frames, float timeScale = 1) {
  Input in;
  Time time;
  time.SetTimeScale(timeScale);
  std::vector<std::string> log;
  for (int f = 0; f < frames; ++f) {
    script.Feed(in, time);
    time.BeginFrame(1.0f / 60);
    std::string line;
    if (in.GetMouseButtonDown(0)) line += "down ";
    if (in.GetMouseButtonUp(0)) line += "up ";
    if (in.GetKeyDown(KeyCode::kP)) line += "P ";
    if (in.GetAxis("Mouse X") != 0) {
      line += "px" + std::to_string(int(in.GetAxis("Mouse X") / Input::kMouseAxisPerPixel)) + " ";
    }
    if (in.GetAxis("Mouse ScrollWheel") != 0) line += "wheel ";
    for (int i = 0; i < in.touchCount(); ++i) {
      line += "t" + std::to_string(in.GetTouch(i).fingerId) + "@" +
              std::to_string(int(in.GetTouch(i).position.x)) + " ";
    }
    if (!line.empty()) log.push_back(std::to_string(f) + ": " + line);
    in.EndFrame();
  }
  return log;
}

TEST(ScriptedInput, ReplaysFramesAndTimesInOrder) {
  ScriptedInput script;
  script.AtFrame(0).MoveMouse({100, 100});
  script.AtFrame(2).MoveMouse({120, 100}).PressMouse(0);
  script.AtFrame(4).ReleaseMouse(0);
  script.AtTime(0.1).Click({130, 100});  // frame 6 begins at 0.1 s
  script.AtFrame(8).Wheel(1).PressKey(KeyCode::kP).ReleaseKey(KeyCode::kP);
  script.AtFrame(9).Tap(5, {40, 40});
  script.AtFrame(11).TouchDown(1, {70, 0});
  script.AtFrame(12).TouchMove(1, {75, 0});
  script.AtFrame(13).TouchUp(1, {75, 0});
  EXPECT_EQ(script.size(), 15u);

  const std::vector<std::string> expected = {
      "0: px100 ",  // from (0, 0) to (100, 100)
      "2: down px20 ",  "4: up ",          "6: down px10 ",  "7: up ",        "8: P wheel ",
      "9: down t5@40 ",  // the tap also presses the mouse (no movement: the pointer jumps)
      "10: up t5@40 ",  "11: down t1@70 ", "12: px5 t1@75 ", "13: up t1@75 ",
  };
  EXPECT_EQ(Replay(script, 16), expected);
  EXPECT_TRUE(script.finished());
}

TEST(ScriptedInput, SameScriptSameRunAndTimesGoOnWhilePaused) {
  auto make = [] {
    ScriptedInput s;
    s.AtTime(0.5).Click({10, 10});
    s.AtTime(1.0).Click({20, 10});
    return s;
  };
  ScriptedInput a = make();
  ScriptedInput b = make();
  const std::vector<std::string> first = Replay(a, 90);
  EXPECT_EQ(first, Replay(b, 90));
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].substr(0, 9), "30: down ");
  EXPECT_EQ(first[2].substr(0, 9), "60: down ");

  // At time scale 0 the scaled clock stands still; the script follows the unscaled clock.
  ScriptedInput c = make();
  EXPECT_EQ(Replay(c, 90, 0), first);
}

TEST(ScriptedInput, FeedsOnlyWhatIsDueAndEachActionOnce) {
  Input in;
  ScriptedInput script;
  script.AtFrame(5).PressKey(KeyCode::kA);
  script.AtFrame(3).PressKey(KeyCode::kB);  // added later, due earlier
  EXPECT_EQ(script.Feed(in, 2, 0), 0);
  EXPECT_EQ(script.Feed(in, 3, 0), 1);
  EXPECT_TRUE(in.GetKey(KeyCode::kB));
  EXPECT_FALSE(in.GetKey(KeyCode::kA));
  EXPECT_FALSE(script.finished());
  EXPECT_EQ(script.Feed(in, 9, 0), 1);  // a late feed catches up
  EXPECT_EQ(script.Feed(in, 9, 0), 0);
  EXPECT_TRUE(script.finished());
}

}  // namespace
}  // namespace gk
