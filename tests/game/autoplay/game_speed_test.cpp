// Game speed in the window: speed N runs N whole engine frames per frame shown, so a script
// prints the same event lines at every speed (but the speed line itself), through the real
// program on the offscreen driver.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGame = std::string(GK_BINARY_DIR) + "/apps/gridkeep";

// The event lines of gridkeep playing Level1 by `script` for `frames` shown frames.
std::vector<std::string> Play(const std::string& name, const std::string& script, int frames) {
  const auto dir = std::filesystem::path(GK_BINARY_DIR) / "test-output" / ("speed-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const std::string out = (dir / "out.txt").string();
  const std::string command =
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kGame + "' --data-dir '" +
      dir.string() + "' --level Level1 --windowed 320x240" + " --script '" +
      (dir / "script.txt").string() + "' --screenshot '" + (dir / "shot.png").string() +
      "' --frames " + std::to_string(frames) + " > '" + out + "' 2> /dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GameSpeed, AScriptPrintsTheSameEventsAtSpeed1And4InTheWindow) {
  const std::string actions = "0 play\n0.5 next\n";
  const std::vector<std::string> normal = Play("x1", actions, 1600);
  std::vector<std::string> fast = Play("x4", "0 speed 4\n" + actions, 400);
  ASSERT_FALSE(fast.empty());
  EXPECT_EQ(fast.front(), R"({"t":0.000,"frame":0,"event":"speed","speed":4})");
  fast.erase(fast.begin());
  ASSERT_GT(normal.size(), 5u) << "the run reached its waves";
  EXPECT_EQ(fast, normal);
}

}  // namespace
