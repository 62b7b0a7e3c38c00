// Enemies' bars in a crowd: only hurt ones (and the pointed-at one) show, and bars that would
// lie over each other on the screen are lifted clear or left out, never drawn on top of each
// other; a knot that left bars out says how many with one "+N more" clear of the bars.
#include "game/enemies/panel_crowd.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/data/template_library.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_card.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

TEST(PanelCrowd, BarsThatWouldOverlapAreLiftedARowOrLeftOut) {
  const Rect bar{{100, 100}, {64, 28}};
  const Rect beside{{300, 100}, {64, 28}};
  const Rect nudged{{120, 110}, {64, 28}};
  struct Case {
    const char* what;
    std::vector<Rect> bars;
    std::vector<int> lifts;
  };
  const Case cases[] = {
      {"apart: none moves", {bar, beside}, {0, 0}},
      {"one on another: lifted a row", {bar, bar}, {0, 1}},
      {"partly over: lifted too", {bar, nudged}, {0, 1}},
      {"a knot: rows up to the limit, then left out", {bar, bar, bar, bar, bar}, {0, 1, 2, -1, -1}},
      {"a lifted bar clears the row of one above", {bar, {{100, 130}, {64, 28}}, bar}, {0, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PanelCrowd::Plan(c.bars, 30, 2), c.lifts);
  }
}

TEST(PanelCrowd, EachKnotThatLeftBarsOutGetsOneSignClearOfItsBars) {
  const Rect room{{0, 90}, {1280, 490}};  // the screen less the HUD's top cards and its buttons
  const glm::vec2 sign(70, 18);
  const Rect bar{{100, 100}, {64, 28}};
  const Rect far{{600, 100}, {64, 28}};
  const Rect top{{900, 540}, {64, 28}};
  struct Case {
    const char* what;
    std::vector<Rect> bars;
    std::vector<int> counts;  // the signs' counts, knot by knot
  };
  const Case cases[] = {
      {"all shown: no sign", {bar, bar, far}, {}},
      {"one knot: one sign for all it left out", {bar, bar, bar, bar, bar, bar}, {3}},
      {"two knots apart: one each", {bar, far, bar, far, bar, far, bar, far, far}, {1, 2}},
      {"a knot at the top of the room: its sign below, clear of the top cards",
       {top, top, top, top},
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> lifts = PanelCrowd::Plan(c.bars, 30, 2);
    const std::vector<PanelCrowd::More> more =
        PanelCrowd::PlaceMore(c.bars, lifts, 30, 2, sign, 2, room);
    std::vector<int> counts;
    for (const PanelCrowd::More& m : more) {
      counts.push_back(m.count);
      EXPECT_GE(lifts[m.anchor], 0) << "it goes with a shown bar";
      EXPECT_EQ(m.rect.size, sign);
      EXPECT_TRUE(m.rect.min.x >= room.min.x && m.rect.min.y >= room.min.y &&
                  m.rect.max().x <= room.max().x && m.rect.max().y <= room.max().y)
          << "in the room";
      for (std::size_t i = 0; i < c.bars.size(); ++i) {
        if (lifts[i] < 0) continue;
        Rect shown = c.bars[i];
        shown.min.y += 30 * static_cast<float>(lifts[i]);
        const bool overlap = shown.min.x < m.rect.max().x && m.rect.min.x < shown.max().x &&
                             shown.min.y < m.rect.max().y && m.rect.min.y < shown.max().y;
        EXPECT_FALSE(overlap) << "the sign lies over bar " << i;
      }
    }
    EXPECT_EQ(counts, c.counts);
  }
}

TEST(PanelCrowd, ThirtyHurtEnemiesInAKnotShowBarsThatNeverOverlap) {
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(1);
  Scene& scene = *engine.activeScene();
  ASSERT_NE(scene.FindObjectOfType<PanelCrowd>(), nullptr) << "the level's interface has it";
  const TemplateLibrary::Lookup goblin =
      TemplateLibrary::In(engine.context(), kAssets + "/templates").Get("Goblin");
  ASSERT_EQ(goblin.error, "");
  UIController::current->PlayBtnClick();
  std::vector<Enemy*> knot;
  for (int i = 0; i < 31; ++i) {
    const glm::vec3 at(8 + 0.05f * static_cast<float>(i % 6), 0, 3 + 0.05f * static_cast<float>(i / 6));
    knot.push_back(scene.Instantiate(goblin.prefab, at, glm::quat(1, 0, 0, 0))->GetComponent<Enemy>());
  }
  driver.RunFrames(2);
  // Thirty hurt, one left whole.
  for (int i = 0; i < 30; ++i) knot[static_cast<std::size_t>(i)]->TakeDamage(1.0f + static_cast<float>(i) * 0.5f);
  driver.RunFrames(2);

  Camera& camera = *Camera::main(scene);
  const Display& display = Display::Of(engine.context());
  const glm::vec2 screen(static_cast<float>(display.width), static_cast<float>(display.height));
  std::vector<Rect> shown;
  const Enemy* mostHurt = knot[29];
  bool mostHurtShown = false;
  for (Enemy* e : knot) {
    const GameObject& panel = *e->panel()->gameObject();
    if (!panel.activeSelf()) continue;
    EXPECT_TRUE(e->isDamaged) << "an unhurt enemy shows no bar";
    const auto& rect = *panel.GetComponent<RectTransform>();
    const float scale = panel.GetComponent<Canvas>()->ScaleFor(screen);
    const glm::vec2 at = glm::vec2(camera.WorldToScreenPoint(panel.transform().position())) +
                         rect.anchoredPosition * scale - rect.pivot * rect.sizeDelta * scale;
    shown.push_back({at, rect.sizeDelta * scale});
    mostHurtShown = mostHurtShown || e == mostHurt;
  }
  EXPECT_GE(shown.size(), 3u) << "a knot shows a few stacked bars";
  EXPECT_LT(shown.size(), 30u) << "and leaves the rest out";
  EXPECT_TRUE(mostHurtShown) << "the most hurt come first";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const Rect& a = shown[i];
      const Rect& b = shown[j];
      const bool overlap = a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y &&
                           b.min.y < a.max().y;
      EXPECT_FALSE(overlap) << "bars " << i << " and " << j << " lie over each other";
    }
  }
  // One sign for the knot, counting the hurt ones whose bars were left out, clear of the bars.
  std::vector<const GameObject*> signs;
  const Transform& keeper = scene.FindObjectOfType<PanelCrowd>()->transform();
  for (std::size_t i = 0; i < keeper.childCount(); ++i) {
    const GameObject& sign = keeper.GetChild(i)->gameObject();
    if (sign.activeSelf()) signs.push_back(&sign);
  }
  ASSERT_EQ(signs.size(), 1u) << "one knot, one sign";
  const GameObject& sign = *signs[0];
  EXPECT_EQ(sign.GetComponentInChildren<Text>(true)->text,
            "+" + std::to_string(30 - shown.size()) + " more");
  {
    const auto& rect = *sign.GetComponent<RectTransform>();
    const float scale = sign.GetComponent<Canvas>()->ScaleFor(screen);
    const glm::vec2 at = glm::vec2(camera.WorldToScreenPoint(sign.transform().position())) +
                         rect.anchoredPosition * scale - rect.pivot * rect.sizeDelta * scale;
    const Rect r{at, rect.sizeDelta * scale};
    for (const Rect& b : shown) {
      const bool overlap =
          r.min.x < b.max().x && b.min.x < r.max().x && r.min.y < b.max().y && b.min.y < r.max().y;
      EXPECT_FALSE(overlap) << "the sign lies over a bar";
    }
    EXPECT_LT(glm::distance(r.center(), shown[0].center()), 200.0f) << "it stands by its knot";
    const PanelCrowd& keeperOf = *scene.FindObjectOfType<PanelCrowd>();
    EXPECT_LE(r.max().y, screen.y - keeperOf.topBand * scale) << "clear of the HUD's top cards";
  }
  // The pause card hides it with the field.
  GameManager::current->PauseGame();
  driver.RunFrames(1);
  EXPECT_FALSE(sign.activeSelf());
  GameManager::current->ResumeGame();
  driver.RunFrames(1);

  // The pointed-at one shows before all: the whole one, under the card's pin.
  scene.FindObjectOfType<EnemyCard>()->Pin(knot[30]);
  knot[30]->ShowPanelWhileHovered(true);
  driver.RunFrames(1);
  EXPECT_TRUE(knot[30]->panel()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace gk
