// What the selected tower shows on the field in a level of the game: a ring of its range, and
// a dashed ring of the next level's range only while the mouse rests on the edit panel's
// Upgrade button, as the window's pointer pass sees it.
#include "game/level/placement_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/ui_controller.h"
#include "game/register_components.h"
#include "support/pointer_pass.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";

// The shown strips of a set of marks, by their distances from `centre` on the ground.
struct RingShape {
  int strips = 0;
  float nearest = 1e9f;
  float farthest = 0;
};
RingShape ShapeOf(Scene& scene, const char* root, const glm::vec3& centre) {
  RingShape shape;
  GameObject* marks = scene.Find(root);
  if (!marks) return shape;
  const Transform& t = marks->transform();
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    const GameObject& strip = t.GetChild(i)->gameObject();
    if (!strip.activeSelf()) continue;
    const glm::vec3 p = strip.transform().position();
    const float d = std::hypot(p.x - centre.x, p.z - centre.z);
    ++shape.strips;
    shape.nearest = std::min(shape.nearest, d);
    shape.farthest = std::max(shape.farthest, d);
  }
  return shape;
}

TEST(PlacementView, TheNextLevelsDashedRingShowsOnlyWhileTheMouseIsOverUpgrade) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  Input& input = engine.context().Own<Input>();
  input.SetScreenSize(1280, 720);
  // The window's pointer pass: the interface laid out over the main camera, fed by Input.
  test::HookPointerPass(engine, input);

  std::ostringstream out, err;
  LevelRun run(engine, out, err);
  ASSERT_EQ(run.Load("Level1"), "");
  (void)run.Run(LevelScript::Parse("0 place archer 8 5\n", "script"), 1);
  ASSERT_NE(out.str().find("\"accepted\":true"), std::string::npos) << out.str() << err.str();
  HeadlessDriver driver(engine);

  // A click on the tower opens its edit panel.
  ScriptedPointer click;
  TowerBuilder& builder = *TowerBuilder::current;
  builder.pointer = &click;
  click.AimAt(9, 6);
  click.PressOnce();
  driver.RunFrames(1);
  click.FrameDone();
  driver.RunFrames(1);  // laid out with the panel open
  UIController& hud = *UIController::current;
  ASSERT_TRUE(hud.towerEditPanel && hud.towerEditPanel->gameObject()->activeInHierarchy());
  Component* tower = builder.curSelectedTower.get();
  ASSERT_NE(tower, nullptr);
  const glm::vec3 centre = tower->transform().position();
  const float range = PlacementView::RangeOf(tower);
  const float nextRange = PlacementView::NextRangeOf(*tower);
  ASSERT_GT(nextRange, range) << "the archer's next level reaches farther";

  auto expectRings = [&](bool nextShown) {
    const RingShape ring = ShapeOf(*engine.activeScene(), "RangeRing", centre);
    EXPECT_EQ(ring.strips, GroundMarks::kRingSegments);
    EXPECT_NEAR(ring.nearest, range, 0.05f);
    EXPECT_NEAR(ring.farthest, range, 0.05f);
    const RingShape next = ShapeOf(*engine.activeScene(), "NextRangeRing", centre);
    if (!nextShown) {
      EXPECT_EQ(next.strips, 0);
      return;
    }
    EXPECT_EQ(next.strips, GroundMarks::kRingSegments / 2) << "dashed: every other strip";
    EXPECT_NEAR(next.nearest, nextRange, 0.05f);
    EXPECT_NEAR(next.farthest, nextRange, 0.05f);
  };
  expectRings(false);

  // The mouse onto Upgrade (where the laid-out panel has it), then away onto the field.
  const Rect upgrade = hud.upgradeTwrBtn->GetComponent<RectTransform>()->screenRect();
  ASSERT_GT(upgrade.size.x, 0) << "the Upgrade button is not on the screen";
  input.MouseMove(upgrade.center());
  driver.RunFrames(1);
  {
    SCOPED_TRACE("over Upgrade");
    expectRings(true);
  }
  input.MouseMove(upgrade.center() + glm::vec2(0, 200));
  driver.RunFrames(1);
  {
    SCOPED_TRACE("off Upgrade");
    expectRings(false);
  }
  // The panel closed, no ring is left.
  hud.HideEditPanel();
  driver.RunFrames(1);
  EXPECT_EQ(ShapeOf(*engine.activeScene(), "RangeRing", centre).strips, 0);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace gk

namespace gk {
namespace {

// Where the enemies come from, in Level1 as a person meets it: the spawn arc marked on the
// ground before the first wave (and gone while a wave runs), and R showing, before any enemy
// walks, the ways from that arc to the main tower, with the HUD label saying on and off.
TEST(PlacementView, TheSpawnArcShowsBeforeTheWavesAndRShowsItsWaysToTheKeep) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  Input& input = engine.context().Own<Input>();
  input.SetScreenSize(1280, 720);
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });
  ASSERT_EQ(engine.scenes().LoadNow("Level1"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(2);
  const PlacementView& view = *PlacementView::current;
  const EnemyFactory& factory = *EnemyFactory::current;
  const glm::vec3 keep = factory.target->transform().position();

  // The arc: strips at the spawn circle's radius, within its degrees.
  ASSERT_GT(view.spawnArc().shown(), 2);
  GameObject* arc = engine.activeScene()->Find("SpawnArc");
  ASSERT_NE(arc, nullptr);
  for (std::size_t i = 0; i < arc->transform().childCount(); ++i) {
    const GameObject& strip = arc->transform().GetChild(i)->gameObject();
    if (!strip.activeSelf()) continue;
    const glm::vec3 p = strip.transform().position() - keep;
    EXPECT_NEAR(std::hypot(p.x, p.z), factory.respDistance, 0.2f);
    const float degrees = glm::degrees(std::atan2(p.z, p.x));
    EXPECT_GE(degrees, factory.spawnArc.x - 1);
    EXPECT_LE(degrees, factory.spawnArc.y + 1);
  }

  auto tapR = [&] {
    input.KeyDown(KeyCode::kR);
    driver.RunFrames(1);
    input.KeyUp(KeyCode::kR);
    driver.RunFrames(1);
  };
  const Text* label = view.routesLabel.get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Routes: off (R)");
  tapR();  // on the start card, before Play
  EXPECT_EQ(label->text, "Routes: on (R)");
  ASSERT_FALSE(view.spawnRoutes().empty()) << "the ways show before any enemy walks";
  EXPECT_GT(view.spawnWays().shown(), 0);
  for (const std::vector<Node>& route : view.spawnRoutes()) {
    ASSERT_FALSE(route.empty());
    EXPECT_TRUE(route.back() == Node(keep)) << "every way ends at the main tower";
  }
  tapR();
  EXPECT_EQ(label->text, "Routes: off (R)");
  EXPECT_EQ(view.spawnWays().shown(), 0);

  // Play and the build period: still marked; once the first wave walks, not.
  UIController::current->PlayBtnClick();
  driver.RunFrames(2);
  EXPECT_GT(view.spawnArc().shown(), 2);
  EnemyFactory::current->EndBuildPeriod();
  driver.RunFrames(2);
  EXPECT_EQ(view.spawnArc().shown(), 0);
}

// A level whose waves also come from arcs of their own (Level7: the north is the level's, the
// south and the west are groups') marks every one of them before the first wave, and R shows
// ways from each.
TEST(PlacementView, EveryArcTheWavesComeFromIsMarked) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  engine.context().random().Seed(1);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  Input& input = engine.context().Own<Input>();
  input.SetScreenSize(1280, 720);
  engine.endOfFrame.push_back([&input] { input.EndFrame(); });
  ASSERT_EQ(engine.scenes().LoadNow("Level7"), "");
  HeadlessDriver driver(engine);
  driver.RunFrames(2);
  PlacementView& view = *PlacementView::current;
  const EnemyFactory& factory = *EnemyFactory::current;
  const glm::vec3 keep = factory.target->transform().position();
  const std::vector<glm::vec2> arcs = factory.Arcs();
  ASSERT_EQ(arcs.size(), 3u);
  EXPECT_EQ(arcs[0], factory.spawnArc);

  // Every strip lies on one of the arcs, and every arc has strips.
  const auto within = [](float degrees, glm::vec2 arc) {
    for (const float d : {degrees - 360, degrees, degrees + 360}) {
      if (d >= arc.x - 1 && d <= arc.y + 1) return true;
    }
    return false;
  };
  std::vector<int> strips(arcs.size(), 0);
  GameObject* marks = engine.activeScene()->Find("SpawnArc");
  ASSERT_NE(marks, nullptr);
  for (std::size_t i = 0; i < marks->transform().childCount(); ++i) {
    const GameObject& strip = marks->transform().GetChild(i)->gameObject();
    if (!strip.activeSelf()) continue;
    const glm::vec3 p = strip.transform().position() - keep;
    const float degrees = glm::degrees(std::atan2(p.z, p.x));
    bool onOne = false;
    for (std::size_t a = 0; a < arcs.size(); ++a) {
      if (within(degrees, arcs[a])) {
        ++strips[a];
        onOne = true;
      }
    }
    EXPECT_TRUE(onOne) << "a strip at " << degrees << " degrees";
  }
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    EXPECT_GT(strips[a], 2) << "arc " << arcs[a].x << ".." << arcs[a].y;
  }

  // The ways start on each arc.
  view.showRoutes = true;
  driver.RunFrames(1);
  std::vector<int> ways(arcs.size(), 0);
  for (const std::vector<Node>& route : view.spawnRoutes()) {
    ASSERT_FALSE(route.empty());
    const float degrees = glm::degrees(std::atan2(static_cast<float>(route.front().y()) - keep.z,
                                                  static_cast<float>(route.front().x()) - keep.x));
    for (std::size_t a = 0; a < arcs.size(); ++a)
      ways[a] += within(degrees, arcs[a] + glm::vec2(-5, 5));
  }
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    EXPECT_GT(ways[a], 0) << "no way from the arc " << arcs[a].x << ".." << arcs[a].y;
  }
}

// Each level's start card speaks of where the enemies come from only as its spawn arc has it:
// "from the north" only where every spawn direction lies within 45 degrees of north, "every
// side" or "all round" only for the whole circle.
TEST(PlacementView, EachLevelsHintAgreesWithItsSpawnArc) {
  const SceneList list = ReadSceneList(kAssets);
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), list.scenes);
  RegisterAllComponents(engine.context());
  engine.context().Own<PreferenceStore>();
  const std::pair<const char*, float> compass[] = {{"from the east", 0},
                                                   {"from the north", 90},
                                                   {"from the west", 180},
                                                   {"from the south", 270}};
  int levels = 0;
  for (const std::string& name : list.scenes) {
    if (name == "MainMenu") continue;
    SCOPED_TRACE(name);
    ASSERT_EQ(engine.scenes().LoadNow(name), "");
    const GameManager& gm = *GameManager::current;
    const glm::vec2 arc = EnemyFactory::current->spawnArc;
    std::string hint = gm.hint;
    for (char& c : hint) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool whole = arc.y - arc.x >= 360;
    for (const char* words : {"every side", "all round", "all sides"}) {
      if (hint.find(words) != std::string::npos) {
        EXPECT_TRUE(whole) << "\"" << words << "\"";
      }
    }
    for (const auto& [words, direction] : compass) {
      if (hint.find(words) == std::string::npos) continue;
      for (int degrees = static_cast<int>(arc.x); degrees < static_cast<int>(arc.y); ++degrees) {
        const float off = std::fmod(std::abs(static_cast<float>(degrees) - direction) + 360, 360);
        EXPECT_LE(std::min(off, 360 - off), 45) << "\"" << words << "\" but spawns at " << degrees;
      }
    }
    ++levels;
  }
  EXPECT_EQ(levels, 8);
}

}  // namespace
}  // namespace gk
