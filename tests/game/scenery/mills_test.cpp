// The mills in the shipped scenes: the campaign map and at least one level have a wheel that a
// MillRotator turns cleanly (about its own right axis, which stays where it is) while its
// creak loops, and that stands still while the game is paused.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/prefs/preference_store.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "game/scenery/mill_rotator.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

TEST(Mills, TheCampaignMapAndALevelHaveAMillThatTurnsCleanlyAndCreaks) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  int levelsWithMill = 0;
  bool menuHasMill = false;
  for (const std::string& name : list.scenes) {
    SCOPED_TRACE(name);
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    ASSERT_EQ(engine.scenes().LoadNow(name), "");
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    const auto mills = engine.activeScene()->FindObjectsOfType<MillRotator>();
    if (mills.empty()) continue;
    if (name == "MainMenu") {
      menuHasMill = true;
    } else {
      ++levelsWithMill;
    }
    for (MillRotator* mill : mills) {
      Transform& t = mill->transform();
      EXPECT_NE(mill->speed, 0);
      const glm::vec3 right = t.right();
      const glm::quat before = t.rotation();
      driver.RunFrames(30);
      // It turned, about an axis that did not move: a wheel, not a tumble.
      EXPECT_GT(Angle(before, t.rotation()), 1.0f);
      EXPECT_GT(glm::dot(right, t.right()), 0.9999f);
      // Its creak loops from the mill.
      const AudioSource* creak = nullptr;
      for (Transform* at = &t; at && !creak; at = at->parent()) {
        creak = at->gameObject().GetComponent<AudioSource>();
      }
      ASSERT_NE(creak, nullptr);
      EXPECT_TRUE(creak->loop);
      EXPECT_TRUE(creak->isPlaying());
      // Paused, it stands still.
      engine.context().time().SetTimeScale(0);
      const glm::quat paused = t.rotation();
      driver.RunFrames(30);
      EXPECT_LT(Angle(paused, t.rotation()), 1e-4f);
      engine.context().time().SetTimeScale(1);
    }
  }
  EXPECT_TRUE(menuHasMill);
  EXPECT_GE(levelsWithMill, 1);
}

}  // namespace
}  // namespace gk
