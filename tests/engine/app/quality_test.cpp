// Quality levels: the table, clamping, and who is told of a change.
#include "engine/app/quality.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace gk {
namespace {

TEST(Quality, LevelsRunFromCheapestToFinestWithTheirNames) {
  const auto& levels = Quality::Levels();
  ASSERT_EQ(static_cast<int>(levels.size()), Quality::kLevelCount);
  const std::vector<std::string> expected = {"Very Low",  "Low",   "Medium", "High",
                                             "Very High", "Ultra", "Ultra+"};
  EXPECT_EQ(Quality::names(), expected);
  for (int i = 1; i < Quality::kLevelCount; ++i) {
    SCOPED_TRACE(levels[i].name);
    const QualityLevel& below = levels[i - 1];
    const QualityLevel& level = levels[i];
    // No step up may cost less than the one before in any setting.
    EXPECT_GE(level.resolutionScale, below.resolutionScale);
    EXPECT_GE(level.msaaSamples, below.msaaSamples);
    EXPECT_GE(level.shadows, below.shadows);
    EXPECT_GE(level.shadowResolution, below.shadowResolution);
    EXPECT_GE(level.particleDensity, below.particleDensity);
    EXPECT_EQ(level.shadows, level.shadowResolution > 0);
    // Different settings, or the menu would offer the same thing under two names.
    EXPECT_FALSE(level.resolutionScale == below.resolutionScale &&
                 level.msaaSamples == below.msaaSamples &&
                 level.shadowResolution == below.shadowResolution &&
                 level.particleDensity == below.particleDensity);
  }
}

TEST(Quality, SetQualityLevelClampsToTheLevelsThatExist) {
  struct Case {
    int asked;
    int expected;
  };
  const Case cases[] = {{0, 0},   {3, 3},  {6, 6},       {7, 6},
                        {100, 6}, {-1, 0}, {INT_MIN, 0}, {INT_MAX, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    Quality quality(2);
    quality.SetQualityLevel(c.asked);
    EXPECT_EQ(quality.currentLevel(), c.expected);
    EXPECT_EQ(quality.settings().name, Quality::Levels()[c.expected].name);
  }
  EXPECT_EQ(Quality(-5).currentLevel(), 0);
  EXPECT_EQ(Quality(50).currentLevel(), 6);
  EXPECT_EQ(Quality().currentLevel(), Quality::kDefaultLevel);
}

TEST(Quality, ListenersHearEachChangeWithTheOldAndNewSettings) {
  Quality quality(0);
  std::vector<std::string> heard;
  const int first = quality.AddListener([&](const QualityLevel& now, const QualityLevel& before) {
    heard.push_back("a " + before.name + " -> " + now.name);
  });
  int second = 0;
  second = quality.AddListener([&](const QualityLevel& now, const QualityLevel&) {
    heard.push_back("b " + now.name);
    quality.RemoveListener(second);  // a listener may leave while being told
  });

  quality.SetQualityLevel(5);
  quality.SetQualityLevel(5);   // already in force: no one is told
  quality.SetQualityLevel(99);  // clamped to 6
  quality.RemoveListener(first);
  quality.SetQualityLevel(3);

  const std::vector<std::string> expected = {"a Very Low -> Ultra", "b Ultra", "a Ultra -> Ultra+"};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(quality.currentLevel(), 3);
}

}  // namespace
}  // namespace gk
