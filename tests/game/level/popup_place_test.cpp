// Pop-ups keep their place: under the HUD's cards and panels, hidden while the game is paused
// or over, and stacked apart when several come at one enemy at once.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/canvas.h"
#include "game/level/test_level.h"
#include "game/register_components.h"

namespace gk::testing {
namespace {

TEST(Popups, StackApartAtOneEnemyAndHideWithAPausedOrEndedField) {
  TestLevel level;
  GameObject& miss = level.templates().Root("Miss");
  GameObject& critical = level.templates().Root("Critical");
  level.extra = [](Scene& s) {
    Attach<Canvas>(*s.CreateObject("PopupCanvas"))->renderMode = Canvas::RenderMode::kWorldAnchored;
  };
  level.Load();
  UIController& hud = level.hud();
  hud.cameraCanvas = level.scene().Find("PopupCanvas")->GetComponent<Canvas>();
  hud.missingMessage = TemplateLibrary::PrefabOf(miss);
  hud.criticalMessage = TemplateLibrary::PrefabOf(critical);
  level.Frames(1);
  level.Play();
  level.Frames(1);

  // Two arrows at one enemy in one frame, and one at an enemy further off.
  hud.MissingMessage({4, 1, 4});
  hud.CriticalMessage({4.2f, 1, 4.1f});
  hud.MissingMessage({8, 1, 4});
  const Transform& canvas = level.scene().Find("PopupCanvas")->transform();
  ASSERT_EQ(canvas.childCount(), 3u);
  const float first = canvas.GetChild(0)->position().y;
  const float second = canvas.GetChild(1)->position().y;
  EXPECT_EQ(first, 1.0f);
  EXPECT_GE(second - first, 0.5f) << "the second stands clear above the first";
  EXPECT_EQ(canvas.GetChild(2)->position().y, 1.0f) << "another enemy's is not moved";
  // Once the first have gone by, a new one takes the enemy's own height again.
  level.Seconds(1);
  hud.MissingMessage({4, 1, 4});
  EXPECT_EQ(canvas.GetChild(canvas.childCount() - 1)->position().y, 1.0f);

  const GameObject& popups = *level.scene().Find("PopupCanvas");
  EXPECT_TRUE(popups.activeSelf());
  hud.PauseBtnClick();
  level.Frames(1);
  EXPECT_FALSE(popups.activeSelf()) << "hidden with the paused field";
  hud.ResumeBtnClick();
  level.Frames(1);
  EXPECT_TRUE(popups.activeSelf());
  level.gm().GameOver();
  level.Frames(1);
  EXPECT_FALSE(popups.activeSelf()) << "nothing floats over the defeat card";
}

TEST(Popups, TheHudsCardsDrawOverEverythingThatFloatsOverTheField) {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver(engine).RunFrames(1);
  const UIController& hud = *UIController::current;
  const Canvas* cards = hud.gameObject()->GetComponent<Canvas>();
  ASSERT_NE(cards, nullptr);
  // The pop-up canvas, each pop-up template, the edit panel and the enemies' panels.
  std::vector<std::pair<std::string, int>> floating = {
      {"pop-ups", hud.cameraCanvas->sortingOrder},
      {"edit panel", hud.towerEditPanel->GetComponent<Canvas>()->sortingOrder}};
  for (const Prefab* p : {&hud.missingMessage, &hud.criticalMessage, &hud.refusalMessage}) {
    ASSERT_TRUE(*p);
    if (const auto* c = p->root->GetComponent<Canvas>()) floating.emplace_back(p->name, c->sortingOrder);
  }
  for (const auto& [what, order] : floating) EXPECT_GT(cards->sortingOrder, order) << what;
}

}  // namespace
}  // namespace gk::testing
