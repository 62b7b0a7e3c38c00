// The programs' command lines: every bad option value is refused before anything runs, with
// exit code 2 and a message naming the option; values CLI11 alone would let through (a seed of
// -1 that wraps, "nan" inside a range, an empty path meaning the default) included.
#include <gtest/gtest.h>
#include <stdlib.h>    // Required for: mkdtemp
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS
#include <unistd.h>    // Required for: getpid

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string err;
};

// Runs a program of the build with `arguments` (already quoted for the shell).
ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
  const std::string errPath =
      ::testing::TempDir() + "/gk_command_line_err_" + std::to_string(getpid()) + ".txt";
  const std::string command = "'" + std::string(GK_BINARY_DIR) + "/apps/" + program + "' " +
                              arguments + " </dev/null >/dev/null 2>'" + errPath + "'";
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
  struct Case {
    const char* program;
    std::string arguments;
    const char* names;  // what the message must contain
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
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
