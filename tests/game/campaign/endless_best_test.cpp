// The best wave reached in Endless, kept per level.
#include <gtest/gtest.h>

#include "engine/prefs/preference_store.h"
#include "game/campaign/progress_keys.h"

namespace gk {
namespace {

TEST(EndlessBest, TheBestWaveIsKeptPerLevelAndAPoorerRunLowersNothing) {
  PreferenceStore store;
  EXPECT_EQ(EndlessBestWave(store, "Level1"), 0);
  EXPECT_EQ(RecordEndlessWave(store, "Level1", 12), 12);
  // The call returns the best after recording, not the wave passed in: 7 against a stored 12 gives
  // 12.
  EXPECT_EQ(RecordEndlessWave(store, "Level1", 7), 12) << "a poorer run";
  EXPECT_EQ(RecordEndlessWave(store, "Level2", 3), 3);
  // Read by its raw key, because renaming the prefix would orphan bests already saved.
  EXPECT_EQ(store.GetInt("endless:Level1"), 12);
  EXPECT_EQ(EndlessBestWave(store, "Level2"), 3);
  store.SetInt("endless:Level3", -5);  // a damaged number
  EXPECT_EQ(RecordEndlessWave(store, "Level3", 1), 1);
}

// A level's progress is stored under its bare id, so one named "endless:Level1" would share a key
// with Level1's best wave.
TEST(EndlessBest, ALevelMayNotBeNamedLikeAnEndlessKey) {
  EXPECT_TRUE(IsReservedProgressKey("endless:Level1"));
  EXPECT_FALSE(IsReservedProgressKey("Endless"));
  EXPECT_FALSE(IsReservedProgressKey("Level1"));
}

}  // namespace
}  // namespace gk
