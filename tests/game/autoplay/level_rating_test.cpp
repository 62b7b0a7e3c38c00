// Rating a level file by the built-in players: the same lines for the same file and seeds, a
// shipped level rated winnable, a level nobody can win (no coins to build with) rated so, files
// that do not load refused with their name, and a cancel that stops the rating.
#include "game/autoplay/level_rating.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // Required for: mkdtemp

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gk {
namespace {

namespace fs = std::filesystem;

// The folder comes from a macro set at build time, so the tests find the shipped assets from
// whatever directory they are started in.
const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Gives the whole file as text. A file that cannot be opened gives an empty string, so callers
// must check that they found what they expected in it.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "gk-rate-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place, which is why it gets the
    // string's own writable buffer. The result is copied into path before pattern goes away.
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal, and a destructor must
    // not throw.
    fs::remove_all(path, ec);
  }
  fs::path path;
};

TEST(LevelRating, Level1IsWinnableAndRatesTheSameTwice) {
  LevelRating rating(kAssets, kAssets + "/scenes/Level1.json");
  rating.seeds = {1, 2};
  int calls = 0, last = 0;
  // The callback must see done rise by exactly one per call, from 1 up to the unchanging total of
  // 12. A skipped or repeated report fails on the comparison with last.
  const LevelRatingResult first = rating.Rate([&](int done, int total) {
    ++calls;
    EXPECT_EQ(done, last + 1);
    EXPECT_EQ(total, 12);
    last = done;
  });
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(calls, 12);
  EXPECT_TRUE(first.winnable);
  EXPECT_GE(first.difficulty, 1);
  EXPECT_LE(first.difficulty, 5);
  ASSERT_EQ(first.players.size(), LevelRating::Players().size());
  EXPECT_EQ(first.players.front().player, "paced");
  EXPECT_GT(first.players.front().wins, 0) << rating.Lines(first);
  EXPECT_TRUE(first.length.has_value());
  const std::string lines = rating.Lines(first);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the pattern. The paced player's line must come first and count one run for each of the
  // two seeds.
  EXPECT_EQ(lines.rfind("{\"event\":\"player\",\"player\":\"paced\",\"runs\":2,", 0), 0u) << lines;
  EXPECT_NE(lines.find("\n{\"event\":\"rating\",\"level\":"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("the spawn never reaches the building area"), std::string::npos) << lines;
  // The second rating uses the same object, without a callback. Equal lines therefore also show
  // that the first rating left nothing behind that changes the next.
  EXPECT_EQ(rating.Lines(rating.Rate()), lines);
}

TEST(LevelRating, ALevelWithNoCoinsToBuildWithIsNotWinnable) {
  TempFolder folder;
  std::string text = ReadAll(kAssets + "/scenes/Level1.json");
  const std::string coins = "\"coins\": 400";
  const std::size_t at = text.find(coins);
  // This fails here if the shipped level's starting coins are changed. Going on with npos would
  // make replace throw.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, coins.size(), "\"coins\": 0");
  const std::string file = (folder.path / "broke.json").string();
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // rating opens the file.
  std::ofstream(file) << text;
  LevelRating rating(kAssets, file);
  rating.seeds = {1};
  rating.players = {"paced", "maze"};
  const LevelRatingResult result = rating.Rate();
  ASSERT_EQ(result.error, "");
  EXPECT_FALSE(result.winnable);
  // A level that cannot be won gets 5, the top of the 1 to 5 range. Its length has no value, which
  // the JSON line prints as null.
  EXPECT_EQ(result.difficulty, 5);
  EXPECT_FALSE(result.length.has_value());
  const std::string lines = rating.Lines(result);
  EXPECT_NE(lines.find("\"winnable\":false,\"difficulty\":5,\"length\":null"), std::string::npos)
      << lines;
}

TEST(LevelRating, FilesThatDoNotLoadAreRefusedByName) {
  TempFolder folder;
  const std::string broken = (folder.path / "broken.json").string();
  // The array is never closed, so this file exists but is not valid JSON, unlike the missing one
  // beside it.
  std::ofstream(broken) << "{\"objects\": [";
  const std::string menu = kAssets + "/scenes/MainMenu.json";
  for (const std::string& file : {(folder.path / "missing.json").string(), broken}) {
    const LevelRatingResult result = LevelRating(kAssets, file).Rate();
    EXPECT_NE(result.error.find(file), std::string::npos) << result.error;
    EXPECT_TRUE(result.players.empty());
  }
  // A scene that is no level at all.
  const LevelRatingResult notLevel = LevelRating(kAssets, menu).Rate();
  EXPECT_NE(notLevel.error, "");
}

TEST(LevelRating, ACancelStopsTheRating) {
  LevelRating rating(kAssets, kAssets + "/scenes/Level1.json");
  std::atomic<bool> cancel{false};
  // The flag is raised inside the first progress report, so the rating has to notice it before the
  // next run. Exactly one run is counted.
  const LevelRatingResult result =
      rating.Rate([&](int, int) { cancel = true; }, &cancel);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.runs, 1);
}

}  // namespace
}  // namespace gk
