// Reading the headless run's scripts: good lines, and bad ones refused with their line number.
#include "game/autoplay/level_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace gk {
namespace {

TEST(LevelScript, ReadsActionsInTimeOrderWithTheirFrames) {
  const LevelScript s = LevelScript::Parse(
      "# a run\n"
      "\n"
      "12.5 pause   # comment after\n"
      "0 play\n"
      "  15 resume\n"
      "20 place wizard 6 -2\n"
      "20 upgrade 6 9\n"
      "30.01 retry\n",
      "run.txt");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.actions.size(), 6u);
  EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::Play);
  EXPECT_EQ(s.actions[1].kind, ScriptAction::Kind::Pause);
  EXPECT_EQ(s.actions[1].frame, 750);
  EXPECT_EQ(s.actions[1].line, 3);
  EXPECT_EQ(s.actions[3].tower, "wizard");
  EXPECT_EQ(s.actions[3].x, 6);
  EXPECT_EQ(s.actions[3].y, -2);
  EXPECT_EQ(s.actions[4].kind, ScriptAction::Kind::Upgrade) << "same time: file order";
  EXPECT_EQ(s.actions[5].frame, 1801);
  EXPECT_TRUE(s.HasPlay());
  EXPECT_FALSE(LevelScript::Parse("1 pause\n", "x").HasPlay());
  EXPECT_TRUE(LevelScript::Parse("", "empty.txt").actions.empty());
}

TEST(LevelScript, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"0 play\nsoon pause\n", "s.txt line 2: \"soon\" is not a time in seconds"},
      {"-1 play\n", "s.txt line 1: time -1 is outside 0 .. 86400 seconds"},
      {"nan play\n", "s.txt line 1: \"nan\" is not a time in seconds"},
      {"5\n", "s.txt line 1: an action must follow the time"},
      {"1 jump\n", "s.txt line 1: unknown action \"jump\""},
      {"1 pause now\n", "s.txt line 1: pause takes 0 argument(s): pause"},
      {"\n\n1 place archer 3\n", "s.txt line 3: place takes 3 argument(s): place KIND X Y"},
      {"1 place cannon 3 4\n", "s.txt line 1: unknown tower kind \"cannon\""},
      {"1 remove 3 x\n", "s.txt line 1: cell \"3 x\" is not two whole numbers"},
      {"1 upgrade 2.5 4\n", "s.txt line 1: cell \"2.5 4\" is not two whole numbers"},
      // The most negative int has no absolute value: a check by std::abs is undefined there.
      {"1 remove -2147483648 0\n",
       "s.txt line 1: cell \"-2147483648 0\" is not two whole numbers from -100000 to 100000"},
      {"1 remove 0 -2147483648\n", "s.txt line 1: cell \"0 -2147483648\" is not two whole"},
      {"1 place archer 100001 0\n", "s.txt line 1: cell \"100001 0\" is not two whole"},
      {"1 target 3 4\n", "s.txt line 1: target takes 3 argument(s): target X Y MODE"},
      {"1 target 3 4 nearest\n",
       "s.txt line 1: targeting \"nearest\" is not closest, first, strongest or weakest"},
  };
  for (const Case& c : cases) {
    const LevelScript s = LevelScript::Parse(c.text, "s.txt");
    EXPECT_EQ(s.error.rfind(c.message, 0), 0u) << s.error;
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(LevelScript, ReadsFilesAndNamesTheFileAndLineOfABadOne) {
  const std::string path = ::testing::TempDir() + "gk_level_script_read.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "# warm-up\n0 play\n2 place archer 7\n";
  }
  EXPECT_EQ(LevelScript::Read(path).error,
            path + " line 3: place takes 3 argument(s): place KIND X Y");
  {
    std::ofstream out(path, std::ios::binary);
    out << "0 play\n2 place archer 7 9\n";
  }
  const LevelScript good = LevelScript::Read(path);
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.actions.size(), 2u);
  std::remove(path.c_str());
  for (const std::string& unreadable : {path, ::testing::TempDir()}) {
    EXPECT_EQ(LevelScript::Read(unreadable).error,
              "--script \"" + unreadable + "\": cannot be read");
  }
}

}  // namespace
}  // namespace gk
