// The platform flags, quitting through the engine, and the preference store wired into the
// engine's frame.
#include "engine/app/platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // Required for: mkdtemp

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

TEST(Platform, FlagsFollowTheRunningPlatform) {
  struct Case {
    RuntimePlatform platform;
    bool pc;
    bool editor;
    bool android;
  };
  const Case cases[] = {{RuntimePlatform::kDesktopPlayer, true, false, false},
                        {RuntimePlatform::kEditor, true, true, false},
                        {RuntimePlatform::kAndroid, false, false, true}};
  Engine engine({}, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(RuntimePlatformName(c.platform));
    const Platform platform(engine, c.platform);
    EXPECT_EQ(platform.running(), c.platform);
    EXPECT_EQ(platform.isPC(), c.pc);
    EXPECT_EQ(platform.isEditor(), c.editor);
    EXPECT_EQ(platform.isAndroid(), c.android);
  }
  EXPECT_EQ(Platform(engine).running(), RuntimePlatform::kDesktopPlayer);
  EXPECT_EQ(Platform::ForRun(false), RuntimePlatform::kDesktopPlayer);
  EXPECT_EQ(Platform::ForRun(true), RuntimePlatform::kEditor);
}

TEST(Platform, ParsesTheCommandLineWordsAndNamesABadOne) {
  for (RuntimePlatform p :
       {RuntimePlatform::kDesktopPlayer, RuntimePlatform::kEditor, RuntimePlatform::kAndroid}) {
    std::string error;
    EXPECT_EQ(ParseRuntimePlatform(RuntimePlatformName(p), error), p);
    EXPECT_TRUE(error.empty());
  }
  for (const char* bad : {"", "Android", "windows", "editor "}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(ParseRuntimePlatform(bad, error).has_value());
    EXPECT_NE(error.find("'" + std::string(bad) + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("desktop, editor or android"), std::string::npos);
  }
}

// Sets a preference every frame, changes it on frame `changeAt`, quits on frame `quitAt`, and
// writes one more key when it is destroyed.
class Settler : public Component {
  GK_COMPONENT(Settler)
  int changeAt = -1;
  int quitAt = -1;
  int frames = 0;
  void Update() override {
    ++frames;
    auto& prefs = context().Get<PreferenceStore>();
    prefs.SetInt("stars", frames >= changeAt ? 2 : 1);
    if (frames == quitAt) context().Get<Platform>().Quit();
  }
  void OnDestroy() override { context().Get<PreferenceStore>().SetString("farewell", "saved"); }
};

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "gk-app-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;  // the folder
};

// An engine with one scene holding a Settler, its store in `folder`, wired as the programs do.
std::unique_ptr<Engine> MakeEngine(const fs::path& folder, int changeAt, int quitAt) {
  auto source = [changeAt, quitAt](Context& context, const std::string& name, int index) {
    auto scene = std::make_unique<Scene>(context, name, index);
    auto object = std::make_unique<GameObject>("settler");
    auto settler = std::make_unique<Settler>();
    settler->changeAt = changeAt;
    settler->quitAt = quitAt;
    object->AttachUnawoken(std::move(settler));
    scene->AdoptRoot(std::move(object));
    return SceneBuild{std::move(scene), {}};
  };
  auto engine = std::make_unique<Engine>(source, std::vector<std::string>{"Main"});
  auto& prefs = engine->context().Own<PreferenceStore>(folder);
  engine->endOfFrame.push_back([&prefs] { (void)prefs.Flush(); });
  engine->context().Own<Platform>(*engine, RuntimePlatform::kDesktopPlayer);
  EXPECT_EQ(engine->scenes().LoadNow("Main"), "");
  return engine;
}

TEST(Platform, QuitEndsTheRunAfterTheFrameAndItsSavingFinish) {
  TempFolder folder;
  auto engine = MakeEngine(folder.path(), /*changeAt=*/5, /*quitAt=*/5);
  HeadlessDriver driver(*engine);
  driver.RunFrames(100);
  EXPECT_TRUE(engine->quitRequested());
  EXPECT_EQ(engine->activeScene()->FindObjectOfType<Settler>()->frames, 5);
  // The quitting frame's change reached the file before the engine went away.
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("stars"), 2);
}

TEST(PreferenceWiring, ChangesReachTheFileAtTheEndOfTheirFrameAndIdleFramesWriteNothing) {
  TempFolder folder;
  auto engine = MakeEngine(folder.path(), /*changeAt=*/30, /*quitAt=*/-1);
  HeadlessDriver driver(*engine);
  const auto& prefs = engine->context().Get<PreferenceStore>();
  driver.RunFrames(1);
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("stars"), 1);
  const std::int64_t statements = prefs.statementsRun();
  driver.RunFrames(28);  // the same value every frame
  EXPECT_EQ(prefs.statementsRun(), statements);
  driver.RunFrames(1);  // frame 30 changes it
  EXPECT_GT(prefs.statementsRun(), statements);
  EXPECT_EQ(PreferenceStore(folder.path()).GetInt("stars"), 2);

  engine.reset();  // the scene goes first, then the store with a last flush
  PreferenceStore after(folder.path());
  EXPECT_EQ(after.GetString("farewell"), "saved");
}

}  // namespace
}  // namespace gk
