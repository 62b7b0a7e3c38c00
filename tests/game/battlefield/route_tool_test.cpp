// The route tool as a program: a grid file, queries on standard input, routes on standard
// output, messages naming the line on standard error, and going on after a bad line.
#include <gtest/gtest.h>
#include <sys/wait.h>  // WIFEXITED, WEXITSTATUS for the status pclose gives
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kTool = std::string(GK_BINARY_DIR) + "/apps/gridkeep-route";
const std::string kFixtures = std::string(GK_SOURCE_DIR) + "/tests/fixtures/battlefield/";

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::string& arguments, const std::string& input) {
  const std::string dir = ::testing::TempDir();
  // One file per process: ctest runs the tests of this program side by side.
  const std::string errPath = dir + "/gridkeep_route_err_" + std::to_string(getpid()) + ".txt";
  const std::string command =
      "'" + kTool + "' " + arguments + " < " + input + " 2> '" + errPath + "'";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RouteTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "gridkeep-route is not built";
  }
};

TEST_F(RouteTool, AnswersEveryGoodQueryAndNamesTheBadLines) {
  const ToolRun run =
      RunTool("'" + kFixtures + "corridor.txt'", "'" + kFixtures + "corridor_queries.txt'");
  EXPECT_EQ(run.out, Read(kFixtures + "corridor_routes.txt"));
  EXPECT_EQ(run.status, 1);  // some lines were bad
  EXPECT_NE(run.err.find("query line 6: \"x\" is not a whole number"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("query line 8:"), std::string::npos) << run.err;
}

TEST_F(RouteTool, BadOrMissingGridFilesAreRefusedWithTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"bad_char.txt", "bad_char.txt\": line 2, column 3: \"x\""},
      {"ragged.txt", "ragged.txt\": line 2, column 4: row ends after 3 cells, the first row has 4"},
      {"missing.txt", "cannot open grid file"},
  };
  for (const auto& [file, expected] : cases) {
    const ToolRun run = RunTool("'" + kFixtures + file + "'", "/dev/null");
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_EQ(run.out, "") << file;
    EXPECT_NE(run.err.find(expected), std::string::npos) << file << ": " << run.err;
  }
}

}  // namespace
