// The programs' command lines: every bad option value is refused before anything runs, with
// exit code 2 and a message naming the option; values CLI11 alone would let through (a seed of
// -1 that wraps, "nan" inside a range, an empty path meaning the default) included.
#include <gtest/gtest.h>
#include <stdlib.h>    // Required for: mkdtemp
#include <sys/stat.h>  // Required for: mkfifo
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS
#include <unistd.h>    // Required for: getpid

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each check starts a built program as a real process: RunProgram puts a shell line together,
// waits for it and hands back the exit code with the text of standard error. The test walks a
// table of bad command lines through it, then makes one run that must succeed, so that refusing
// everything would not pass. A temporary data folder is made first, is passed along in the
// arguments and is removed last.
struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs a program of the build with `arguments` (already quoted for the shell), after the shell
// words `before` (limits, the environment).
ProgramRun RunProgram(const std::string& program, const std::string& arguments,
                      const std::string& before = "") {
  const std::string errPath =
      ::testing::TempDir() + "/gk_command_line_err_" + std::to_string(getpid()) + ".txt";
  const std::string command = "(" + before + " exec '" + std::string(GK_BINARY_DIR) + "/apps/" +
                              program + "' " + arguments + ") </dev/null >/dev/null 2>'" + errPath +
                              "'";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  std::remove(errPath.c_str());
  return run;
}

TEST(CommandLine, EveryBadOptionOfTheThreeProgramsExitsWithTwoAndNamesIt) {
  std::string pattern = (fs::temp_directory_path() / "gk-cli-XXXXXX").string();
  const fs::path data = mkdtemp(pattern.data());
  const std::string d = " --data-dir '" + data.string() + "'";
  std::string placesPattern = (fs::temp_directory_path() / "gk-cli-files-XXXXXX").string();
  const fs::path places = mkdtemp(placesPattern.data());
  const std::string p = places.string() + "/";
  // Files that are not what a program reads or writes: a FIFO hung them, a device or a file
  // for a folder ran on memory, a read error aborted or read as empty.
  ASSERT_EQ(mkfifo((p + "fifo").c_str(), 0600), 0);
  std::ofstream(p + "file.txt") << "a file\n";
  std::ofstream(p + "missing-level.txt") << "# seed 3 level Level9\n0 play\n";
  fs::create_directories(places / "assets" / "scenes");
  std::ofstream(places / "assets" / "scenes" / "scenes.json") << R"(["Level1", "quality"])";
  // gridkeep checks these before it looks for a display.
  const std::string shot = " --screenshot '" + p + "shot.png'";
  // A level file to rate that is no JSON, and one that loads but is no sound level.
  const std::string broken = (data / "broken.json").string();
  std::ofstream(broken) << "{\"objects\": [";
  const std::string unsound = (data / "unsound.json").string();
  std::ofstream(unsound) << "{\"objects\": [{\"name\": \"Manager\", \"components\": "
                            "[{\"type\": \"GameManager\"}]}]}";
  struct Case {
    const char* program;
    std::string arguments;
    std::string names;  // what the message must contain
  };
  const Case cases[] = {
      {"gridkeep", "--seed -1" + d, "--seed: \"-1\" is not a seed"},
      {"gridkeep", "--seed ''" + d, "--seed: expected a seed"},
      {"gridkeep", "--seed 18446744073709551616" + d, "--seed: \"18446744073709551616\" is past"},
      {"gridkeep", "--seed 0x10" + d, "--seed"},
      {"gridkeep", "--screenshot ''" + d, "--screenshot: expected a value"},
      {"gridkeep", "--data-dir ''", "--data-dir: expected a value"},
      {"gridkeep", "--level ''" + d, "--level: expected a value"},
      {"gridkeep", "--level 'a b'" + d, "--level \"a b\""},
      {"gridkeep", "--windowed 0x0" + d, "--windowed"},
      {"gridkeep", "--frames 0 --screenshot x.png" + d, "--frames"},
      {"gridkeep", "--bot ''" + d, "--bot: expected a value"},
      {"gridkeep", "--script ''" + d, "--script: expected a value"},
      {"gridkeep", "--nonsense" + d, "--nonsense"},
      {"gridkeep", "--assets ''" + d, "--assets: expected a value"},
      {"gridkeep", "--assets /nonexistent --screenshot x.png" + d,
       "/nonexistent/scenes/scenes.json"},
      {"gridkeep", "--shop --level Level1" + d, "--shop"},
      {"gridkeep-sim", "--rate '" + data.string() + "/missing.json'" + d, "missing.json"},
      {"gridkeep-sim", "--rate '" + broken + "'" + d, "broken.json"},
      {"gridkeep-sim", "--rate '" + unsound + "'" + d, "unsound.json"},
      {"gridkeep-sim", "--rate ''" + d, "--rate: expected a value"},
      {"gridkeep-sim", "--max-seconds nan" + d, "--max-seconds: \"nan\" is outside the range"},
      {"gridkeep-sim", "--max-seconds inf" + d, "--max-seconds"},
      {"gridkeep-sim", "--max-seconds -1" + d, "--max-seconds"},
      {"gridkeep-sim", "--max-seconds 1s" + d, "--max-seconds: \"1s\" is not a number"},
      {"gridkeep-sim", "--seed -1" + d, "--seed: \"-1\" is not a seed"},
      {"gridkeep-sim", "--seed ''" + d, "--seed: expected a seed"},
      {"gridkeep-sim", "--seed 99999999999999999999999" + d, "--seed"},
      {"gridkeep-sim", "--level MainMenu" + d, "--level \"MainMenu\": that scene is no level"},
      {"gridkeep-sim", "--level ''" + d, "--level \"\""},
      {"gridkeep-sim", "--data-dir ''", "--data-dir: expected a value"},
      {"gridkeep-sim", "--script ''" + d, "--script: expected a value"},
      {"gridkeep-sim", "--assets ''" + d, "--assets: expected a value"},
      {"gridkeep-sim", "--bot nobody" + d, "--bot"},
      {"gridkeep-sim", "--expect sometimes" + d, "--expect"},
      {"gridkeep-sim", "--nonsense" + d, "--nonsense"},
      {"gridkeep-route", "--nonsense grid.txt", "--nonsense"},
      {"gridkeep-route", "one.txt two.txt", "two.txt"},
      {"gridkeep-route", "", "grid"},
      {"gridkeep-route", "''", "grid: expected a value"},
      {"gridkeep-route", "'" + data.string() + "'", "cannot open grid file"},
      {"gridkeep-route", "'" + p + "fifo'", "is a FIFO, not a regular file"},
      {"gridkeep-route", "/proc/self/mem", "cannot read"},
      {"gridkeep-sim", "--level Level9" + d, "--level \"Level9\": no such level"},
      {"gridkeep-sim", "--script '" + p + "missing-level.txt'" + d,
       "missing-level.txt line 1: level \"Level9\": no such level"},
      {"gridkeep-sim", "--script '" + p + "fifo'" + d, "is a FIFO, not a regular file"},
      {"gridkeep-sim", "--script /proc/self/mem" + d, "--script: cannot read \"/proc/self/mem\""},
      {"gridkeep-sim", "--data-dir /dev/null", "--data-dir \"/dev/null\" is a device"},
      {"gridkeep-sim", "--data-dir '" + p + "fifo'", "is a FIFO, not a folder"},
      {"gridkeep-sim", "--data-dir '" + p + "file.txt'", "is a file, not a folder"},
      {"gridkeep-sim", "--assets '" + p + "assets'" + d, "\"quality\" is a key"},
      {"gridkeep", "--level Level9" + shot + d, "--level \"Level9\": no such level"},
      {"gridkeep", "--script '" + p + "missing-level.txt'" + shot + d,
       "missing-level.txt line 1: level \"Level9\": no such level"},
      {"gridkeep", "--script '" + p + "fifo'" + shot + d, "is a FIFO, not a regular file"},
      {"gridkeep", "--screenshot '" + p + "fifo'" + d, "--screenshot \"" + p + "fifo\" is a FIFO"},
      {"gridkeep", "--screenshot '" + p + "'" + d, "is a folder, not a regular file"},
      {"gridkeep", "--screenshot /proc/shot.png" + d, "--screenshot \"/proc/shot.png\" cannot"},
      {"gridkeep", "--record '" + p + "fifo'" + shot + d, "--record \"" + p + "fifo\" is a FIFO"},
      {"gridkeep", "--record /dev/full" + shot + d, "--record \"/dev/full\" is a device"},
      {"gridkeep", "--data-dir /dev/null" + shot, "--data-dir \"/dev/null\" is a device"},
      {"gridkeep", "--data-dir '" + p + "file.txt'" + shot, "is a file, not a folder"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.program, c.arguments);
    EXPECT_EQ(run.status, 2) << c.program << " " << c.arguments << ": " << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos)
        << c.program << " " << c.arguments << " said: " << run.err;
  }
  // The largest seed is a seed.
  const ProgramRun largest =
      RunProgram("gridkeep-sim", "--seed 18446744073709551615 --max-seconds 0.5 --expect any" + d);
  EXPECT_EQ(largest.status, 0) << largest.err;
  EXPECT_FALSE(fs::exists(p + "shot.png")) << "nothing was drawn for a refused run";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::remove_all(places, ec);
}

// A run of the game in the offscreen window under the shell's `limits`. Its messages come
// through a pipe, which a file-size limit does not stop, and its exit code through a file
// written outside the limits.
ProgramRun RunGame(const std::string& limits, const std::string& arguments) {
  const std::string base =
      ::testing::TempDir() + "/gk_command_line_game_" + std::to_string(getpid());
  const std::string command = "( (" + limits +
                              " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy exec '" +
                              std::string(GK_BINARY_DIR) + "/apps/gridkeep' " + arguments +
                              " --windowed 320x200 </dev/null 2>&1 >/dev/null); echo $? >'" + base +
                              ".status' ) | cat >'" + base + ".err'";
  (void)std::system(command.c_str());
  ProgramRun run;
  std::ifstream(base + ".status") >> run.status;
  std::stringstream text;
  text << std::ifstream(base + ".err").rdbuf();
  run.err = text.str();
  std::remove((base + ".status").c_str());
  std::remove((base + ".err").c_str());
  return run;
}

TEST(CommandLine, OnAFullDiskTheScreenshotAndTheRecordingFailTheRunNamingTheirFiles) {
  // Before, both left a 0-byte file and the game exited 0. A file-size limit of 0 stands in
  // for the full disk (the ignored signal makes a write fail instead of killing the game).
  std::string pattern = (fs::temp_directory_path() / "gk-full-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const std::string shot = (dir / "shot.png").string();
  const std::string record = (dir / "play.txt").string();
  const ProgramRun run =
      RunGame("trap '' XFSZ; ulimit -f 0;", "--level Level1 --frames 3 --screenshot '" + shot +
                                                "' --record '" + record + "' --data-dir '" +
                                                (dir / "data").string() + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("--record: cannot write " + record), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("screenshot " + shot + ": could not write"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(shot)) << "no empty picture is left under the name";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(CommandLine, AScriptPlayedInTheGameReadsThePlayersStoreAndWritesNothingToIt) {
  // Before, a watched winning recording wrote the level's stars and the wallet to the
  // player's store; the game now opens it for reading only (no lock taken, no journal made).
  std::string pattern = (fs::temp_directory_path() / "gk-watch-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const fs::path data = dir / "data";
  fs::create_directories(data);
  {
    const ProgramRun made = RunProgram(
        "gridkeep-sim", "--max-seconds 0.1 --expect any --data-dir '" + data.string() + "'");
    ASSERT_EQ(made.status, 0) << made.err;
  }
  fs::remove(data / "prefs.lock");
  ASSERT_FALSE(fs::exists(data / "prefs.db-wal"));
  const auto before = fs::last_write_time(data / "prefs.db");
  std::ofstream(dir / "watch.txt") << "# seed 5 level Level1\n0 play\n0.5 place archer 6 9\n";
  const ProgramRun run =
      RunGame("", "--script '" + (dir / "watch.txt").string() + "' --frames 40 --screenshot '" +
                      (dir / "shot.png").string() + "' --data-dir '" + data.string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(data / "prefs.lock")) << "the game took the folder as the player's";
  // A reading connection may leave an empty journal; nothing is in it.
  std::error_code ec;
  EXPECT_FALSE(fs::file_size(data / "prefs.db-wal", ec) > 0 && !ec);
  EXPECT_EQ(fs::last_write_time(data / "prefs.db"), before);
  fs::remove_all(dir, ec);
}

// Before, what a program could not write to standard output (its event lines on a full disk)
// was lost without a word and the run still exited 0.
TEST(CommandLine, OutputThatCannotBeWrittenFailsTheRunAndSaysSo) {
  std::string pattern = (fs::temp_directory_path() / "gk-stdout-XXXXXX").string();
  const fs::path data = mkdtemp(pattern.data());
  const std::string d = " --data-dir '" + data.string() + "'";
  struct Case {
    const char* program;
    std::string arguments;
  };
  const Case cases[] = {{"gridkeep-sim", "--level Level1 --max-seconds 3 --expect any" + d},
                        {"gridkeep", "--help" + d}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramRun ok = RunProgram(c.program, c.arguments);
    EXPECT_EQ(ok.status, 0) << ok.err;
    const ProgramRun full = RunProgram(c.program, c.arguments + " >/dev/full");
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_NE(full.err.find(std::string(c.program) + ": writing to standard output failed"),
              std::string::npos)
        << full.err;
  }
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
