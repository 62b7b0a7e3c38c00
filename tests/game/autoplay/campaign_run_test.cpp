// Campaign runs from the real files: the bot plays every shipped level of the campaign map in
// order through the menu, the victories reach the progress store, and a second run over the
// same store sees them.
#include "game/autoplay/campaign_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

class CampaignRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "gk-campaign-run-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  struct Played {
    CampaignSummary summary;
    std::vector<std::string> lines;
    std::string errors;
    std::string record;  // the store's Level1 record afterwards
  };

  // One campaign run in a fresh engine over the test's store folder.
  Played Campaign(int maxLevels = 0) {
    const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
    const SceneList list = ReadSceneList(assets);
    EXPECT_EQ(list.error, "");
    Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
    Context& c = engine.context();
    c.random().Seed(1);
    RegisterAllComponents(c);
    PreferenceStore& prefs = c.Own<PreferenceStore>(folder_);
    engine.beforeUpdate.push_back([](Scene& scene) { scene.Service<UiSystem>().Frame(); });
    engine.endOfFrame.push_back([&prefs] { (void)prefs.Flush(); });
    std::ostringstream out, err;
    Played p;
    p.summary = CampaignRun(engine, out, err).Run("paced", 600, maxLevels);
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) p.lines.push_back(l);
    p.errors = err.str();
    p.record = prefs.GetString("Level1");
    return p;
  }

  // The lines that open each level, in order.
  static std::vector<std::string> LevelLines(const Played& p) {
    std::vector<std::string> out;
    for (const std::string& l : p.lines)
      if (l.rfind(R"({"event":"level",)", 0) == 0) out.push_back(l);
    return out;
  }

  fs::path folder_;  // the run's data folder, removed afterwards
};

TEST_F(CampaignRunTest, PlaysTheShippedLevelsInOrderAndASecondRunSeesTheStars) {
  const Played first = Campaign();
  ASSERT_EQ(first.summary.result, "complete") << first.errors << "\n" << first.lines.back();
  EXPECT_EQ(first.errors, "");
  const std::vector<std::string> opened = LevelLines(first);
  ASSERT_GE(opened.size(), 1u);
  EXPECT_EQ(opened.front(), R"({"event":"level","level":"Level1","stored":0})");
  EXPECT_EQ(first.summary.played, static_cast<int>(opened.size()));
  EXPECT_EQ(first.summary.won, first.summary.played);
  EXPECT_GE(first.summary.stars, 2 * first.summary.won);
  // Each level's lines close with its own summary, and the campaign's line is last.
  int summaries = 0;
  for (const std::string& l : first.lines) summaries += l.rfind(R"({"event":"summary")", 0) == 0;
  EXPECT_EQ(summaries, first.summary.played);
  EXPECT_EQ(first.lines.back(), R"({"event":"campaign","result":"complete","played":)" +
                                    std::to_string(first.summary.played) + R"(,"won":)" +
                                    std::to_string(first.summary.won) + R"(,"stars":)" +
                                    std::to_string(first.summary.stars) + "}");
  ASSERT_NE(first.record.find(R"("isPassed":true)"), std::string::npos) << first.record;
  const std::string firstStars = first.record.substr(first.record.find(':') + 1, 1);

  // The first level is enough to show what the second run read.
  const Played second = Campaign(1);
  EXPECT_EQ(second.summary.result, "stopped");
  EXPECT_EQ(second.summary.won, 1);
  EXPECT_EQ(second.lines.back().rfind(R"({"event":"campaign","result":"stopped","played":1,)", 0),
            0u)
      << second.lines.back();
  ASSERT_FALSE(LevelLines(second).empty());
  EXPECT_EQ(LevelLines(second).front(),
            R"({"event":"level","level":"Level1","stored":)" + firstStars + "}")
      << "the second run reads the first one's record";
}

}  // namespace
}  // namespace gk
