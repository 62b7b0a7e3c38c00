// The interface every level takes from the shared template: one HUD, wired to the level's
// building tool and main tower, showing the level's own name and hint.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/placement_view.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// Weighted brightness without alpha: black gives 0 and opaque white 1. Pure green and pure red
// differ by 0.7152 - 0.2126 = 0.50, but red and blue only by 0.14, although their hues are far
// apart.
float Luma(const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Each listed scene except the menu is loaded in an engine of its own and run for one frame. The
// objects are then found by type and compared with the references that the HUD, the building tool
// and the tower hold.
TEST(LevelInterface, EveryLevelTakesTheSharedHudWiredToItsOwnObjects) {
  const SceneList list = ReadSceneList(kAssets);
  // Checked first, because a list that failed to load could leave the loop below with nothing to
  // test.
  ASSERT_EQ(list.error, "");
  int levels = 0;
  for (const std::string& name : list.scenes) {
    if (name == "MainMenu") continue;
    ++levels;
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    ASSERT_EQ(engine.scenes().LoadNow(name), "") << name;
    HeadlessDriver(engine).RunFrames(1);
    Scene& scene = *engine.activeScene();

    const auto huds = scene.FindObjectsOfType<UIController>();
    // An assertion rather than an expectation, since front() on an empty list is undefined.
    ASSERT_EQ(huds.size(), 1u) << name;
    UIController& hud = *huds.front();
    // current is static and outlives each engine of this loop, so it must have moved on to this
    // level's HUD.
    EXPECT_EQ(UIController::current.get(), &hud) << name;
    const auto* builder = scene.FindObjectOfType<TowerBuilder>();
    ASSERT_NE(builder, nullptr) << name;
    EXPECT_EQ(builder->UIController.get(), &hud) << name;
    const auto* tower = scene.FindObjectOfType<MainTower>();
    ASSERT_NE(tower, nullptr) << name;
    ASSERT_TRUE(tower->healthBar) << name;
    EXPECT_NE(tower->healthBar->gameObject()->GetComponent<Slider>(), nullptr) << name;

    // Every panel and widget the HUD drives is there, inside the shared interface.
    for (const Ref<GameObject>* panel : {&hud.startPanel, &hud.gamePanel, &hud.pausePanel,
                                         &hud.victoryPanel, &hud.gameOverPanel}) {
      EXPECT_TRUE(*panel) << name;
    }
    EXPECT_TRUE(hud.towerEditPanel && hud.upgradeTwrBtn && hud.cameraCanvas) << name;

    // The placement indicator: the building tool colours the material its marker draws with,
    // in colours told apart by brightness as well as hue.
    ASSERT_TRUE(builder->rect) << name;
    ASSERT_NE(builder->rectMaterial, nullptr) << name;
    const auto* marker = builder->rect->GetComponentInChildren<MeshRenderer>(true);
    ASSERT_NE(marker, nullptr) << name;
    // The renderer refers to its material by name. If the names differed, the tool would colour a
    // material the marker does not draw with.
    EXPECT_EQ(marker->materialName, builder->rectMaterial->name()) << name;
    // The difference is taken as an absolute value, so either colour may be the brighter one.
    EXPECT_GT(std::abs(Luma(builder->aColor) - Luma(builder->bColor)), 0.3f) << name;
    EXPECT_NE(PlacementView::current.get(), nullptr) << name;

    // The words about the level are the level's own, not the template's.
    const auto* gm = scene.FindObjectOfType<GameManager>();
    ASSERT_TRUE(hud.levelTitle && hud.levelHint) << name;
    // Without this, an empty title on both sides would pass the comparison below.
    EXPECT_FALSE(gm->title.empty()) << name;
    EXPECT_EQ(hud.levelTitle->text, gm->title) << name;
    EXPECT_EQ(hud.levelHint->text, gm->hint) << name;
  }
  // Guards against a list without levels, for which the loop would check nothing and still pass.
  EXPECT_GE(levels, 3);
}

TEST(LevelInterface, TheWavePreviewOfEveryWaveIsCentredInItsCard) {
  const SceneList list = ReadSceneList(kAssets);
  ASSERT_EQ(list.error, "");
  for (const std::string& name : list.scenes) {
    if (name == "MainMenu") continue;
    Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
    RegisterAllComponents(engine.context());
    engine.context().Own<PreferenceStore>();
    ASSERT_EQ(engine.scenes().LoadNow(name), "") << name;
    HeadlessDriver driver(engine);
    driver.RunFrames(1);
    Scene& scene = *engine.activeScene();
    EnemyFactory& factory = *EnemyFactory::current;
    const UIController& hud = *UIController::current;
    ASSERT_TRUE(hud.wavePreview) << name;
    const auto& card =
        *hud.wavePreview->transform().parent()->gameObject().GetComponent<RectTransform>();
    // Before Play the preview shows the wave the counter stands at.
    for (std::size_t w = 0; w < factory.waves.size(); ++w) {
      SCOPED_TRACE(name + " wave " + std::to_string(w + 1));
      factory.waveCounter = static_cast<int>(w);
      driver.RunFrames(1);
      scene.Service<UiSystem>().Layout({1280, 720});
      const Transform& row = hud.wavePreview->transform();
      // The row's label ("Next:") heads its entries.
      ASSERT_EQ(row.childCount(), UIController::KindsOf(factory.waves[w]).size() + 1);
      const Rect first = row.GetChild(0)->gameObject().GetComponent<RectTransform>()->screenRect();
      const Rect last = row.GetChild(row.childCount() - 1)
                            ->gameObject()
                            .GetComponent<RectTransform>()
                            ->screenRect();
      const Rect box = card.screenRect();
      EXPECT_NEAR(first.min.x - box.min.x, box.max().x - last.max().x, 1.0f) << "centred";
      EXPECT_GE(first.min.x, box.min.x);
      EXPECT_LE(last.max().x, box.max().x);
    }
  }
}

}  // namespace
}  // namespace gk
