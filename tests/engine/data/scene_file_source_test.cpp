// Scenes from files through the scene manager: a broken file leaves the running scene alone,
// refused names, background loads spread over frames, and the scene list.
#include "engine/app/scene_file_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/scene_manager.h"
#include "tests/engine/data/test_components.h"

namespace gk {
namespace {

using testdata::FixtureAssets;

// The context is declared before the manager because members are built in that order and the
// manager's constructor takes the context. The component types are registered in the constructor
// body, after the manager exists but before a test loads anything.
class SceneFilesTest : public ::testing::Test {
 protected:
  SceneFilesTest() : manager(context, MakeFileSceneSource(FixtureAssets()), {"Good", "Broken"}) {
    testdata::RegisterTestComponents(context);
  }
  Context context;
  SceneManager manager;
};

TEST_F(SceneFilesTest, ABrokenSceneFileLeavesThePreviousSceneRunning) {
  // LoadNow returns its error message, so an empty string means success.
  ASSERT_EQ(manager.LoadNow("Good"), "");
  Scene* good = manager.active();
  ASSERT_NE(good->Find("Gun"), nullptr);
  EXPECT_EQ(good->Find("Gun")->GetComponent<testdata::Probe>()->awakes, 1);  // woken on switch
  EXPECT_EQ(manager.activeIndex(), 0);

  ::testing::internal::CaptureStderr();
  // A failed load also reports on stderr. Capturing it keeps the expected noise out of the test's
  // output.
  const std::string error = manager.LoadNow("Broken");
  ::testing::internal::GetCapturedStderr();
  // The whole message is compared, so its wording and its order from file to object, component,
  // field and value are fixed here.
  EXPECT_EQ(error, FixtureAssets() +
                       "/scenes/Broken.json: object \"MainTower\", component \"Turret\", field "
                       "\"health\": expected a number, got \"abc\"");
  // The same pointer as before shows that the running scene was kept, not reloaded.
  EXPECT_EQ(manager.active(), good);
  EXPECT_EQ(manager.activeName(), "Good");

  ::testing::internal::CaptureStderr();
  EXPECT_NE(manager.LoadNow("Missing").find("/scenes/Missing.json: no such scene file"),
            std::string::npos);
  // A name holding a path is refused, even though this one leads to a file that exists. The next
  // line shows the same for a name with an extension.
  EXPECT_NE(manager.LoadNow("../scenes/Good").find("refused"), std::string::npos);
  EXPECT_FALSE(manager.LoadScene("Good.json"));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(manager.active(), good);
}

TEST_F(SceneFilesTest, ABackgroundLoadSpreadsItsWorkOverFrames) {
  // The staged source has to be in place before the background load is asked for, as it is what
  // splits the work into steps.
  manager.SetStagedSource(MakeStagedFileSceneSource(FixtureAssets()));
  auto load = manager.LoadSceneAsync("Good");
  ASSERT_NE(load, nullptr);
  std::vector<float> progress;
  // The limit of 20 frames makes a load that never ends fail at the assertion below instead of
  // hanging the test.
  for (int frame = 0; frame < 20 && !load->isDone(); ++frame) {
    manager.BeginFrame();
    progress.push_back(load->progress());
    if (!load->isDone()) {
      EXPECT_EQ(manager.active(), nullptr);  // nothing half-built runs
    }
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_EQ(load->error(), "");
  EXPECT_GE(progress.size(), 3u);  // parse, the one template, the objects
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0.0f);
    EXPECT_LE(progress[i], 1.0f);
    if (i > 0) {
      // Progress must grow strictly, so no frame may pass without moving the load forward.
      EXPECT_GT(progress[i], progress[i - 1]);
    }
  }
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_EQ(manager.activeName(), "Good");

  // A broken scene in the background: done with its message, the running scene stays.
  auto broken = manager.LoadSceneAsync("Broken");
  ::testing::internal::CaptureStderr();
  for (int frame = 0; frame < 20 && !broken->isDone(); ++frame) manager.BeginFrame();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(broken->isDone());
  EXPECT_NE(broken->error().find("field \"health\""), std::string::npos);
  EXPECT_EQ(manager.activeName(), "Good");

  // A newer background load replaces an unfinished one, whose handle still ends.
  auto older = manager.LoadSceneAsync("Broken");
  // One frame starts the older load without finishing it, so the request that follows meets work
  // under way.
  manager.BeginFrame();
  auto newer = manager.LoadSceneAsync("Good");
  // The older handle ends as soon as the newer load is requested, with no further frame, so code
  // waiting on it is released.
  EXPECT_TRUE(older->isDone());
  EXPECT_NE(older->error().find("replaced"), std::string::npos);
  for (int frame = 0; frame < 20 && !newer->isDone(); ++frame) manager.BeginFrame();
  EXPECT_TRUE(newer->isDone());
  EXPECT_EQ(newer->error(), "");
}

// The error is matched as a part of the message, because the full text may also hold the path of
// the test folder.
struct ListCase {
  const char* what;
  const char* text;  // nullptr: no file at all
  std::vector<std::string> scenes;
  const char* error;  // a part of the message, or "" for none
};

TEST(SceneList, ReadsTheBuildOrderAndRefusesBadLists) {
  const ListCase cases[] = {
      {"array", R"(["MainMenu", "Level1"])", {"MainMenu", "Level1"}, ""},
      {"object with comments", "// order\n{\"scenes\": [\"A\", \"B-2\"]}", {"A", "B-2"}, ""},
      {"no file", nullptr, {}, "scenes.json: no scene list"},
      {"bad name", R"(["MainMenu", "../x"])", {}, "entry 1: expected a scene name"},
      {"twice", R"(["A", "A"])", {}, "entry 1: \"A\" is listed twice"},
      {"not a list", R"({"scenes": 3})", {}, "expected a list of scene names, got 3"},
      {"invalid JSON", "[\"A\",", {}, "invalid JSON at line 1"},
  };
  const std::filesystem::path root = std::filesystem::path(GK_BINARY_DIR) / "scene_list_test";
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty folder matters for the case without a file, which would otherwise
    // read the list left by the case before it.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before the list is read.
    if (c.text) std::ofstream(root / "scenes" / "scenes.json") << c.text;
    SceneList list = ReadSceneList(root.string());
    // A refused list comes back empty. In the bad name case, the valid MainMenu ahead of the bad
    // entry is dropped too.
    EXPECT_EQ(list.scenes, c.scenes);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(list.error, "");
    } else {
      EXPECT_NE(list.error.find(c.error), std::string::npos) << list.error;
    }
  }
  std::filesystem::remove_all(root);
  EXPECT_EQ(ReadSceneList(FixtureAssets()).scenes,
            (std::vector<std::string>{"Good", "Broken", "Unused"}));
}

}  // namespace
}  // namespace gk
