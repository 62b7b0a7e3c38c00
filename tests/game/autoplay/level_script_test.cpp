// Reading the headless run's scripts: good lines, and bad ones refused with their line number.
#include "game/autoplay/level_script.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // Required for: mkfifo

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
  // Times become frames at 60 a second: 12.5 * 60 = 750.
  EXPECT_EQ(s.actions[1].frame, 750);
  // The line number is the one in the file, with the comment and the blank line counted, and it
  // survives the sorting.
  EXPECT_EQ(s.actions[1].line, 3);
  EXPECT_EQ(s.actions[3].tower, "wizard");
  EXPECT_EQ(s.actions[3].x, 6);
  // Cells may be negative. Whether a tower can stand there is not for the reader of the script to
  // decide.
  EXPECT_EQ(s.actions[3].y, -2);
  EXPECT_EQ(s.actions[4].kind, ScriptAction::Kind::Upgrade) << "same time: file order";
  // 30.01 * 60 is 1800.6, which goes to frame 1801 and is not cut down to 1800.
  EXPECT_EQ(s.actions[5].frame, 1801);
  EXPECT_TRUE(s.HasPlay());
  EXPECT_FALSE(LevelScript::Parse("1 pause\n", "x").HasPlay());
  // An empty script is valid and has no actions. It is not an error.
  EXPECT_TRUE(LevelScript::Parse("", "empty.txt").actions.empty());
}

TEST(LevelScript, RefusesBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is only the beginning of what is expected, so a row may leave out the end of a
  // long one.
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
      {"1 hover 300\n", "s.txt line 1: hover takes 2 argument(s): hover PX PY"},
      {"1 click -1 20\n", "s.txt line 1: window pixel \"-1 20\" is not two whole numbers from 0"},
      {"1 select 3\n", "s.txt line 1: select takes 2 argument(s): select X Y"},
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
    // The block closes the stream before the file is read back. Binary mode keeps the line ends as
    // written.
    std::ofstream out(path, std::ios::binary);
    out << "# warm-up\n0 play\n2 place archer 7\n";
  }
  EXPECT_EQ(LevelScript::Read(path).error,
            path + " line 3: place takes 3 argument(s): place KIND X Y");
  {
    // Opening the same path again empties it first, so nothing of the bad script is left.
    std::ofstream out(path, std::ios::binary);
    out << "0 play\n2 place archer 7 9\n";
  }
  const LevelScript good = LevelScript::Read(path);
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.actions.size(), 2u);
  std::remove(path.c_str());
}

TEST(LevelScript, RefusesHeaderLinesThatDoNotReadWholeNamingTheLine) {
  // Before, these played Level1 with seed 1 (or ignored the upgrades) and exited 0.
  constexpr const char* kUpgrades =
      "# upgrades archer 11000 wizard 00000 mortar 10000 sorcerer 00000\n";
  // The text is a std::string here because some cases are put together with the upgrades line.
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"# seed 99999999999999999999999 level Level2\n0 play\n", "s.txt line 1: seed"},
      {"# seed 5 level Level2 extra\n", "s.txt line 1: expected \"# seed N level NAME\""},
      {"# seed 5 level Level2 varient\n", "s.txt line 1: expected \"# seed N level NAME\""},
      {"# seed 5 level Level2 variant extra\n", "s.txt line 1: expected"},
      {"# seed -1 level Level2\n", "s.txt line 1: seed \"-1\""},
      {"# seed 5\n", "s.txt line 1: expected"},
      {"#seed 5 level ../Level2\n", "s.txt line 1: level \"../Level2\" is no level name"},
      {"0 play\n# seed 5 level Level2\n", "s.txt line 2: a \"# seed\" line belongs first"},
      {"0 play\n" + std::string(kUpgrades), "s.txt line 2: a \"# upgrades\" line belongs second"},
      {"# seed 5 level Level2\n0 play\n" + std::string(kUpgrades), "s.txt line 3: a \"# up"},
      {"# seed 5 level Level2\n# upgrades archer 1100\n", "s.txt line 2: expected \"# upgrades"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LevelScript s = LevelScript::Parse(c.text, "s.txt");
    EXPECT_EQ(s.error.rfind(c.message, 0), 0u) << s.error;
  }
  // The seed is the largest a 64-bit number can hold, so one more would be refused. The third line
  // starts like a header, but its word is "seeds", so it has to pass as a comment.
  const LevelScript good =
      LevelScript::Parse("# seed 18446744073709551615 level Level2\n" + std::string(kUpgrades) +
                             "# seeds and upgrades are only words in this comment\n0 play\n",
                         "s.txt");
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.seed, 18446744073709551615u);
  EXPECT_EQ(good.level, "Level2");
  ASSERT_TRUE(good.upgrades.has_value());
  // The archer's digits are 11000 and are counted from one: number 2 is the second digit, a 1.
  // Counted from zero it would meet a 0.
  EXPECT_TRUE(good.upgrades->Has(UpgradesData::Type::Archer, 2));
}

TEST(LevelScript, ReadsOnlyRegularFilesWithinLimitsAndQuotesOutsideTextShort) {
  const std::string dir = ::testing::TempDir();
  const std::string path = dir + "gk_level_script_limits.txt";
  // Each call replaces the whole file and closes it at once, so the cases below can share one
  // path.
  const auto write = [&](const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  };
  // A NUL cut the message short, and a 5 MB word was echoed whole.
  write("0 pl" + std::string(1, '\0') + "ay\n");
  // The byte must appear in the message in written-out form. The test adds it as a string of its
  // own, because a literal passed as a C string would end there.
  EXPECT_NE(LevelScript::Read(path).error.find("unknown action \"pl\\x00ay\""),
            std::string::npos)
      << LevelScript::Read(path).error;
  write("0 play\n1 " + std::string(5000, 'w') + "\n");
  std::string error = LevelScript::Read(path).error;
  // With 5000 letters the line is over the limit, so it is refused for its length before its words
  // are looked at.
  EXPECT_NE(error.find("line 2 is longer than 1024 bytes"), std::string::npos) << error;
  EXPECT_LT(error.size(), 400u);
  // 900 letters fit within a line, so this one gets as far as the unknown action. The quoted word
  // then has to be shortened to keep the message under 400 characters.
  write("1 " + std::string(900, 'w') + "\n");
  error = LevelScript::Read(path).error;
  EXPECT_NE(error.find("line 1: unknown action"), std::string::npos) << error;
  EXPECT_LT(error.size(), 400u) << "quoted short";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string comment = "# " + std::string(1000, 'c') + "\n";
    // Each line has 2 + 1000 + 1 = 1003 bytes, below the limit for a line. The 5000 of them make
    // 5,015,000 bytes, so only the limit on the whole file can refuse this.
    for (int i = 0; i < 5000; ++i) out << comment;  // 5 MB of comments
  }
  error = LevelScript::Read(path).error;
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  std::remove(path.c_str());

  const std::string fifo = dir + "gk_level_script_fifo";
  // A pipe left behind by a run that was broken off would make mkfifo fail, because the name is
  // taken.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* says;
  };
  // Opening a pipe that has no writer normally blocks, so the kind of file has to be found out
  // without such an open. The last path passes as a regular file but cannot be read from its
  // start, so a read that fails must not be taken for an empty script.
  const Case cases[] = {
      {fifo, "is a FIFO, not a regular file"},  // hung before
      {"/dev/null", "is a device, not a regular file"},
      {dir, "is a folder, not a regular file"},
      {dir + "gk_no_such_script.txt", "does not exist"},
      {"/proc/self/mem", "cannot read"},  // played as an empty script before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LevelScript s = LevelScript::Read(c.path);
    // Trouble with the file itself is reported under the option's name, while errors in the text
    // begin with the path and the line.
    EXPECT_EQ(s.error.rfind("--script: ", 0), 0u) << s.error;
    EXPECT_NE(s.error.find(c.says), std::string::npos) << s.error;
  }
  // The pipe is removed only after the loop, since the first case needs it.
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace gk
