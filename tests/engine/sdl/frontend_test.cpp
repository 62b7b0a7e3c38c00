// The front end's edges that need no picture: window sizes from the command line, screenshot
// files that cannot be written or read, and a machine without any display.
#include "engine/sdl/frontend.h"

#include <gtest/gtest.h>
#include <signal.h>        // Required for: signal, SIGXFSZ
#include <sys/resource.h>  // Required for: setrlimit (a full disk, in a child process)
#include <sys/wait.h>      // Required for: waitpid
#include <unistd.h>        // Required for: fork, _exit

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/engine.h"
#include "support/demo_scene.h"
#include "engine/sdl/screenshot.h"

namespace gk::sdl {
namespace {

using gk::test::DemoScene;

// Failures are reported as text: the size parser and the PNG reader fill an error string, the PNG
// writer returns one, and a front end run puts its outcome in a result struct. The tests also
// check what a failure leaves behind: the old size untouched, an empty image, no screenshot file
// and an engine without the front end's hooks.
TEST(Frontend, WindowSizesAreWidthByHeightWithinLimits) {
  struct Case {
    const char* text;
    bool ok;
    glm::ivec2 size;
  };
  // Both limits are inclusive: 160x120 and 16384x16384 pass, while a width of 159 or a height of
  // 119 fails by one. The whole text must match, so a capital X, a third number or a trailing
  // space is refused, and 99999999999 is too large for a 32-bit int.
  const Case cases[] = {
      {"1280x720", true, {1280, 720}},
      {"160x120", true, {160, 120}},
      {"16384x16384", true, {16384, 16384}},
      {"159x720", false, {}},
      {"1280x119", false, {}},
      {"1280X720", false, {}},
      {"1280x720x2", false, {}},
      {"1280x720 ", false, {}},
      {"x720", false, {}},
      {"big", false, {}},
      {"", false, {}},
      {"-1280x720", false, {}},
      {"99999999999x720", false, {}},
  };
  for (const Case& c : cases) {
    // 7x7 is below the smallest accepted size, so the parser cannot have produced it; finding it
    // afterwards proves nothing was written.
    glm::ivec2 size{7, 7};
    std::string error;
    EXPECT_EQ(ParseWindowSize(c.text, size, error), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(size, c.size) << c.text;
      EXPECT_EQ(error, "");
    } else {
      EXPECT_EQ(size, glm::ivec2(7, 7)) << "a refused size leaves the old one: " << c.text;
      EXPECT_NE(error.find(c.text), std::string::npos) << "the message names the value: " << error;
    }
  }
}

TEST(Frontend, ScreenshotFilesReportWhatWentWrong) {
  Image image;
  image.size = {2, 2};
  image.rgba.assign(16, 200);
  const auto dir = std::filesystem::path(GK_BINARY_DIR) / "test-output";
  std::filesystem::create_directories(dir);

  EXPECT_NE(WritePng((dir / "no-such-folder" / "shot.png").string(), image).find("does not exist"),
            std::string::npos);
  EXPECT_NE(WritePng((dir / "empty.png").string(), Image{}).find("nothing was drawn"),
            std::string::npos);

  const std::string good = (dir / "tiny.png").string();
  ASSERT_EQ(WritePng(good, image), "");
  std::string error;
  const Image back = ReadPng(good, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(back.size, image.size);
  EXPECT_EQ(back.rgba, image.rgba);

  // A full disk (a file-size limit stands in for it, in a child process): before, the encoder's
  // unchecked writes left an empty or cut file and the run said nothing.
  const std::string full = (dir / "full-disk.png").string();
  std::ofstream(full) << "the earlier picture";
  Image big;
  big.size = {128, 128};
  std::uint32_t noise = 301;  // noise does not compress: the file is about as large as the picture
  for (int i = 0; i < 128 * 128 * 4; ++i) {
    noise = noise * 1664525u + 1013904223u;
    big.rgba.push_back(static_cast<std::uint8_t>(noise >> 24));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing us
    const rlimit small{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(10);
    const std::string said = WritePng(full, big);
    if (said.find(full) == std::string::npos) _exit(11);
    if (said.find("File too large") == std::string::npos) _exit(12);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the writer";
  std::ifstream earlier(full);
  std::string kept;
  std::getline(earlier, kept);
  EXPECT_EQ(kept, "the earlier picture") << "a failed write leaves the file as it was";
  EXPECT_FALSE(std::filesystem::exists(full + ".part"));

  const std::string junk = (dir / "junk.png").string();
  std::ofstream(junk) << "not a picture";
  const Image none = ReadPng(junk, error);
  EXPECT_EQ(none.size, glm::ivec2(0));
  EXPECT_NE(error.find(junk), std::string::npos);
}

TEST(Frontend, WithoutAnyDisplayTheRunEndsWithNoDisplayAndNoWindow) {
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied into a string because the setenv below may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
  Engine engine(DemoScene::Source(), {DemoScene::kName});
  ASSERT_EQ(engine.scenes().LoadNow(DemoScene::kName), "");
  FrontendOptions options;
  options.screenshotPath =
      (std::filesystem::path(GK_BINARY_DIR) / "test-output" / "never.png").string();
  Frontend frontend(options);
  const FrontendResult result = frontend.Run(engine);
  // The driver is put back before the checks; later tests in this process would otherwise inherit
  // a driver name SDL cannot open.
  if (saved.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  }
  EXPECT_TRUE(result.noDisplay);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.framesRun, 0);
  EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
  // The engine is left as it was: its hooks are the caller's again.
  EXPECT_FALSE(engine.draw);
  EXPECT_TRUE(engine.beforeUpdate.empty());
  EXPECT_TRUE(engine.frameStart.empty());
}

}  // namespace
}  // namespace gk::sdl
