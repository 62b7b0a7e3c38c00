// What the field keeps of play once the level has ended: a tower still being dragged is given
// up (it goes, no coins change, the indicator goes with it), and the routes' label leaves with
// the rest of the HUD's text under the end card.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/placement_view.h"
#include "game/level/tower_button.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

TEST(LevelEnd, ADragStillOpenIsGivenUpAndTheRoutesLabelGoesWithTheHud) {
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(2);
  TowerBuilder& builder = *TowerBuilder::current;
  ScriptedPointer pointer;
  builder.pointer = &pointer;
  pointer.AimAt(8.5f, 5.5f);
  builder.PointerDown(TowerButton::TemplateOf("archer"));
  driver.RunFrames(2);
  ASSERT_TRUE(builder.isPressed);
  ASSERT_TRUE(builder.lastCheckPassed());
  ASSERT_EQ(engine.activeScene()->FindObjectsOfType<Tower>().size(), 1u) << "the carried copy";
  GameManager& gm = *GameManager::current;
  const int coins = gm.GetCoins();
  const PlacementView& view = *PlacementView::current;
  ASSERT_TRUE(view.routesLabel->gameObject()->activeInHierarchy());

  gm.Defeat();
  driver.RunFrames(2);
  EXPECT_FALSE(builder.isPressed);
  EXPECT_TRUE(engine.activeScene()->FindObjectsOfType<Tower>().empty());
  EXPECT_FALSE(builder.rect->activeSelf());
  EXPECT_EQ(view.frame().shown(), 0);
  // The player lets go afterwards: nothing is placed or paid.
  builder.PointerUp();
  driver.RunFrames(1);
  EXPECT_TRUE(engine.activeScene()->FindObjectsOfType<Tower>().empty());
  EXPECT_EQ(gm.GetCoins(), coins);
  EXPECT_FALSE(view.routesLabel->gameObject()->activeSelf());
}

}  // namespace
}  // namespace gk
