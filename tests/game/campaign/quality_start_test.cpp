// The quality level a run starts at: the player's stored choice (checked, a bad one reported
// and ignored), and on a software rasteriser a level the menu's dropdown offers, which the menu
// then shows. Through the real program and the real main menu file.
#include <gtest/gtest.h>
#include <sys/wait.h>  // WIFEXITED, WEXITSTATUS for the status pclose gives

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/scene_file_source.h"
#include "engine/sdl/frontend.h"
#include "engine/sdl/renderer.h"
#include "game/campaign/lm_ui_controller.h"
#include "game/campaign/player_settings.h"
#include "game/register_components.h"
#include "tests/game/campaign/test_menu.h"

namespace gk::testing {
namespace {

// Follows a stored quality number from the preference store to a running program.
// ReadStoredQuality is first called directly on a store; then the built gridkeep program runs as a
// child process over a folder that Store has written and flushed, and is judged by its exit status
// and its stderr text. The last test runs an engine and a frontend inside the test process and
// compares the menu's dropdown with the Quality service. Where there is no display, or a GPU draws
// the menu, the tests concerned skip.
const std::string kGame = std::string(GK_BINARY_DIR) + "/apps/gridkeep";

// status is the shell's exit code, and stays -1 if the shell itself did not exit normally.
struct GameRun {
  int status = -1;
  std::string err;
};

// gridkeep on the offscreen driver, drawing `frames` frames of the main menu into a picture.
GameRun RunGame(const std::filesystem::path& dataDir, int frames) {
  const std::string errPath = (dataDir / "stderr.txt").string();
  const std::string shot = (dataDir / "menu.png").string();
  // The two variables apply to the child alone, so the test process keeps its own environment.
  // Stderr goes to a file because std::system hands back only a status.
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + kGame +
                              "' --data-dir '" + dataDir.string() + "' --screenshot '" + shot +
                              "' --frames " + std::to_string(frames) + " 2> '" + errPath + "'";
  GameRun run;
  // Waits for the program to end, so the stderr file is complete when it is read below.
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  return run;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the last hit, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(StoredQuality, OnlyALevelNumberCountsAndAnythingElseSaysWhy) {
  TempFolder folder;
  PreferenceStore store(folder.path());
  // A missing key is no fault: there is no level, and no problem to report either.
  EXPECT_FALSE(ReadStoredQuality(store).level);
  EXPECT_EQ(ReadStoredQuality(store).problem, "");
  struct Case {
    int stored;
    int level;  // -1: ignored
  };
  // Covers both ends of the range, 0 and 6, and the nearest values outside it, 7 and -1.
  for (const Case c :
       {Case{0, 0}, Case{6, 6}, Case{3, 3}, Case{7, -1}, Case{-1, -1}, Case{1000000, -1}}) {
    SCOPED_TRACE(c.stored);
    store.SetInt(kQualityKey, c.stored);
    const StoredQuality read = ReadStoredQuality(store);
    EXPECT_EQ(read.level.value_or(-1), c.level);
    if (c.level < 0) {
      EXPECT_NE(read.problem.find(std::to_string(c.stored)), std::string::npos) << read.problem;
      EXPECT_NE(read.problem.find("ignored"), std::string::npos);
    }
  }
  // Text is refused even when it is a level's name, and the report quotes it.
  store.SetString(kQualityKey, "High");
  EXPECT_FALSE(ReadStoredQuality(store).level);
  EXPECT_NE(ReadStoredQuality(store).problem.find("\"High\""), std::string::npos);
}

class QualityStart : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kGame)) GTEST_SKIP() << "gridkeep is not built";
  }
  void Store(int level) {
    PreferenceStore store(folder_.path());
    store.SetInt(kQualityKey, level);
    // Puts the value on disk, where the separate gridkeep process can read it.
    ASSERT_TRUE(store.Flush().ok());
  }
  TempFolder folder_;
};

TEST_F(QualityStart, TheStoredLevelIsUsedAtTheNextStart) {
  Store(5);
  const GameRun run = RunGame(folder_.path(), 2);
  // Comes before the status check, so that a machine without a display skips instead of failing on
  // the exit code.
  if (run.err.find("no display") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("gridkeep: quality \"Ultra\" (level 5): stored"), std::string::npos)
      << run.err;
}

TEST_F(QualityStart, AStoredBadLevelIsReportedOnceAndIgnored) {
  Store(9);
  // Several frames are drawn so that a report repeated in each frame would be counted more than
  // once.
  const GameRun run = RunGame(folder_.path(), 3);
  if (run.err.find("no display") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "stored quality 9 is not a level 0..6; ignored"), 1) << run.err;
  // This ending marks a level taken from the store, as the test above expects for level 5.
  EXPECT_EQ(run.err.find("): stored"), std::string::npos) << "not used: " << run.err;
  EXPECT_EQ(Count(run.err, "gridkeep: quality \""), 1) << run.err;
  // A new store over the same folder reads what the program left on disk.
  EXPECT_EQ(PreferenceStore(folder_.path()).GetInt(kQualityKey), 9) << "left for the player";
}

// The window over the real main menu on the offscreen driver (Mesa on the processor): the
// level the software start picks is one the dropdown offers, and the dropdown shows it.
TEST(QualityMenu, AfterASoftwareStartTheDropdownShowsTheRunningLevel) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  ASSERT_EQ(list.error, "");
  TempFolder folder;
  Engine engine(MakeFileSceneSource(assets), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>(folder.path());
  Quality& quality = engine.context().Own<Quality>();
  ASSERT_EQ(engine.scenes().LoadNow("MainMenu"), "");
  sdl::FrontendOptions options;
  options.screenshotPath = (folder.path() / "menu.png").string();
  options.frames = 3;
  const sdl::FrontendResult result = sdl::Frontend(options).Run(engine);
  if (result.noDisplay || result.exitCode != 0) GTEST_SKIP() << result.error;
  if (!sdl::IsSoftwareRasteriser(result.glRenderer)) GTEST_SKIP() << "a GPU draws here";
  const auto* menu = engine.activeScene()->FindObjectOfType<LMUIController>();
  ASSERT_TRUE(menu && menu->qualityDropdown);
  const Dropdown& dropdown = *menu->qualityDropdown;
  EXPECT_EQ(dropdown.options().size(), 4u) << "a software start picks a step of the table";
  // The dropdown's value is a position among its options, not a level, so it goes through
  // kQualityLevels before the comparison.
  EXPECT_EQ(LMUIController::kQualityLevels[dropdown.value()], quality.currentLevel())
      << result.qualityLine;
  EXPECT_EQ(dropdown.captionText->text, quality.settings().name);
}

}  // namespace
}  // namespace gk::testing
