// A play of a level's variant is recorded as one: the recording's first line ends in "variant",
// and gridkeep-sim replays such a recording as the variant, to the same event lines as a run
// with --variant (and not those of the plain level).
#include <gtest/gtest.h>
#include <sys/wait.h>  // Required for: WIFEXITED, WEXITSTATUS
#include <unistd.h>    // Required for: getpid

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/level_script.h"
#include "game/autoplay/replay_keeper.h"
#include "game/level/level_check.h"
#include "game/campaign/play_choice.h"
#include "game/register_components.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// gridkeep-sim's standard output for `arguments`, in a fresh data folder under `folder`.
std::string Sim(const fs::path& folder, const std::string& name, const std::string& arguments) {
  const fs::path data = folder / ("data-" + name);
  fs::create_directories(data);
  const fs::path out = folder / (name + ".out");
  const std::string command = "'" + std::string(GK_BINARY_DIR) + "/apps/gridkeep-sim' " +
                              arguments + " --max-seconds 70 --data-dir '" + data.string() +
                              "' >'" + out.string() + "' 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
  return ReadAll(out);
}

TEST(VariantReplay, AVariantPlayIsRecordedAsOneAndItsRecordingReplaysTheVariant) {
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("gk_variant_replay_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path recording = folder / "play.txt";
  {
    const SceneList list = ReadSceneList(kAssets);
    ASSERT_EQ(list.error, "");
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    Context& c = engine.context();
    RegisterAllComponents(c);
    c.Own<PreferenceStore>();
    ReplayKeeper::Options options;
    options.seed = 5;
    options.recordPath = recording.string();
    ReplayKeeper keeper(engine, options);
    ASSERT_EQ(keeper.OpenRecordFile(), "");
    PlayChoice::Of(c).variantLevel = "Level3";  // as the map's variant button asks
    ASSERT_EQ(engine.scenes().LoadNow("Level3"), "");
    HeadlessDriver(engine, 1.0f / 60).RunFrames(10);
    ASSERT_EQ(keeper.Finish(), "");
  }
  const std::string recorded = ReadAll(recording);
  ASSERT_EQ(recorded.rfind("# seed 5 level Level3 variant\n", 0), 0u) << recorded;
  const LevelScript script = LevelScript::Parse(recorded, "play.txt");
  ASSERT_EQ(script.error, "");
  EXPECT_TRUE(script.variant);
  EXPECT_FALSE(script.endless);
  EXPECT_EQ(ScriptHeader(*script.seed, script.level, script.endless, script.variant),
            "# seed 5 level Level3 variant");

  // The recording alone says it is the variant; the options need not.
  std::ofstream(recording, std::ios::app) << "3 place archer 11 15\n";
  const std::string replayed = Sim(folder, "replayed", "--script '" + recording.string() + "'");
  const std::string asked = Sim(
      folder, "asked", "--level Level3 --seed 5 --variant --script '" + recording.string() + "'");
  const std::string plain =
      Sim(folder, "plain", "--level Level3 --seed 5 --script '" + recording.string() + "'");
  EXPECT_NE(replayed.find("\"variant\":true"), std::string::npos) << replayed;
  EXPECT_EQ(replayed, asked);
  EXPECT_NE(replayed, plain) << "the variant's enemies run faster";
  EXPECT_EQ(plain.find("\"variant\""), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace gk
