// The built-in players on Level1 from its files: the greedy player wins across seeds, repeats
// itself with one seed, and everything on the field afterwards came from its own event lines;
// the paced player keeps a person's pace, presses Play once it has read the card, and drops and
// clicks only where its screen shows the cells, panning to reach the others.
#include "game/autoplay/bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <sstream>
#include <vector>

#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/route_search.h"
#include "game/cameras/camera_controller.h"
#include "game/level/enemy_factory.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "support/hud_band.h"

namespace gk {
namespace {

struct BotRun {
  std::string out;
  std::string errors;
  LevelRunSummary summary;
  int standing = 0;  // towers on the field at the end
  // The walks from points of the spawn arc to the keep at the end, over the same walks on the
  // field without the towers.
  double walkGain = 0;
};

// Steps of the route from `from` to `goal` on `map`, diagonal ones counting 1.41.
double Walk(const BoolGrid& map, const Node& from, const Node& goal) {
  RouteSearch search;
  std::vector<Node> route;
  if (!search.Search(map, from, goal)) return 0;
  search.Restore(route);
  double length = 0;
  for (std::size_t i = 1; i < route.size(); ++i) {
    length += route[i].x() != route[i - 1].x() && route[i].y() != route[i - 1].y() ? 1.41 : 1.0;
  }
  return length;
}

BotRun PlayLevel1(std::uint64_t seed, const std::string& player = "greedy") {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  EXPECT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(seed);
  RegisterAllComponents(c);
  c.Own<PreferenceStore>();
  std::string error;
  std::unique_ptr<Bot> bot = Bot::Make(player, error);
  EXPECT_TRUE(bot) << error;
  std::ostringstream out, err;
  BotRun r;
  LevelRun run(engine, out, err);
  EXPECT_EQ(run.Load("Level1"), "");
  if (bot) run.SetPlayerPressesPlay(bot->PressesPlay());
  r.summary = run.Run({}, 300, [&](int frame) -> std::optional<ScriptAction> {
    return bot->Next(*engine.activeScene(), frame);
  });
  BoolGrid bare = GraphBuilder::obstaclesMap;
  for (const Tower* t : engine.activeScene()->FindObjectsOfType<Tower>()) {
    r.standing += t->isStand;
    for (const Point& p : t->occupiedPoints) bare.Set(p.xComponent, p.yComponent, false);
  }
  const glm::vec3 keep = engine.activeScene()->FindObjectOfType<MainTower>()->transform().position();
  const EnemyFactory& factory = *EnemyFactory::current;
  const Node goal(RoundToCell(keep.x), RoundToCell(keep.z));
  double walk = 0, bareWalk = 0;
  for (float d = factory.spawnArc.x; d < factory.spawnArc.y; d += 15) {
    const Node from(RoundToCell(keep.x + factory.respDistance * std::cos(glm::radians(d))),
                    RoundToCell(keep.z + factory.respDistance * std::sin(glm::radians(d))));
    walk += Walk(GraphBuilder::obstaclesMap, from, goal);
    bareWalk += Walk(bare, from, goal);
  }
  r.walkGain = walk / bareWalk;
  r.out = out.str();
  r.errors = err.str();
  return r;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GreedyBot, WinsLevel1AcrossSeedsThroughItsOwnActionsAndRepeatsItself) {
  std::vector<std::string> outs;
  for (const std::uint64_t seed : {1u, 2u, 42u}) {
    SCOPED_TRACE(seed);
    const BotRun r = PlayLevel1(seed);
    outs.push_back(r.out);
    EXPECT_EQ(r.summary.result, "victory");
    EXPECT_GE(r.summary.stars, 2);
    EXPECT_EQ(r.summary.failedActions, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // Every tower standing was an accepted drop: nothing reached the field another way.
    EXPECT_EQ(r.standing, Count(r.out, R"("event":"place")") - Count(r.out, R"("accepted":false)"));
    EXPECT_GE(Count(r.out, R"("tower":"archer")"), 1);
    EXPECT_GE(Count(r.out, R"("tower":"wizard")"), 1) << "the kinds are spread";
    EXPECT_GE(Count(r.out, R"("event":"upgrade")"), 1);
    // Coins never go below zero.
    EXPECT_EQ(Count(r.out, R"("coins":-)"), 0);
  }
  // The same seed, in the same process after other runs, gives the same lines; another seed
  // gives others.
  EXPECT_EQ(PlayLevel1(1).out, outs[0]);
  EXPECT_NE(outs[0], outs[1]) << "the seed reaches the run";
}

TEST(GreedyBot, UnknownNamesAreRefusedWithTheKnownOnes) {
  std::string error;
  EXPECT_EQ(Bot::Make("clever", error), nullptr);
  EXPECT_NE(error.find("\"clever\""), std::string::npos) << error;
  EXPECT_NE(error.find("greedy"), std::string::npos) << error;
}

// The players of one kind build that kind alone; the maze player builds archers where they
// make the enemies walk furthest, and its walk ends longer than the paced player's.
TEST(PacedBot, OneKindPlayersAndTheMazeBuildTheirKindAndTheMazeLengthensTheWalk) {
  const struct {
    const char* player;
    const char* kind;
  } cases[] = {{"archers", "archer"}, {"wizards", "wizard"}, {"mortars", "mortar"},
               {"sorcerers", "sorcerer"}, {"maze", "archer"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    const BotRun r = PlayLevel1(1, c.player);
    EXPECT_EQ(r.errors, "");
    const int placed = Count(r.out, R"("event":"place")");
    EXPECT_GE(placed, 3);
    EXPECT_EQ(Count(r.out, std::string(R"("tower":")") + c.kind + "\""), placed);
  }
  const double paced = PlayLevel1(1, "paced").walkGain;
  const double maze = PlayLevel1(1, "maze").walkGain;
  EXPECT_GT(maze, 1.3) << "the maze bends the road";
  EXPECT_GT(maze, paced + 0.2);
}

// A person's pace: nothing in the first 3 s, then an action at most every 2 s; it still wins.
TEST(PacedBot, ActsNoSoonerThanAPersonWouldAndWinsLevel1) {
  const BotRun r = PlayLevel1(3, "paced");
  EXPECT_EQ(r.summary.result, "victory");
  EXPECT_EQ(r.errors, "");
  std::vector<int> frames;  // of the drops and upgrades, each a few frames after its action
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"("event":"place")") == std::string::npos &&
        line.find(R"("event":"upgrade")") == std::string::npos) {
      continue;
    }
    frames.push_back(std::stoi(line.substr(line.find(R"("frame":)") + 8)));
  }
  ASSERT_GE(frames.size(), 4u);
  EXPECT_GE(frames.front(), PacedBot::kFirstAction);
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_GE(frames[i] - frames[i - 1], PacedBot::kActionEvery - 5) << "action " << i;
  EXPECT_EQ(r.standing, Count(r.out, R"("event":"place")") - Count(r.out, R"("accepted":false)"));
}

// A person who zoomed in close: the paced player still drops and clicks only at cells its
// screen shows clear of the HUD, and pans to reach the spots off it.
TEST(PacedBot, DropsAndClicksOnlyWhereItsScreenShowsTheCells) {
  const std::string assets = std::string(GK_SOURCE_DIR) + "/assets";
  const SceneList list = ReadSceneList(assets);
  ASSERT_EQ(list.error, "");
  Engine engine(CheckedLevelSource(MakeFileSceneSource(assets)), list.scenes);
  Context& c = engine.context();
  c.random().Seed(4);
  RegisterAllComponents(c);
  c.Own<PreferenceStore>();
  Display::Of(c).width = 1280;
  Display::Of(c).height = 720;
  std::string error;
  std::unique_ptr<Bot> bot = Bot::Make("paced", error);
  ASSERT_TRUE(bot) << error;
  std::ostringstream out, err;
  LevelRun run(engine, out, err);
  ASSERT_EQ(run.Load("Level6"), "");
  run.SetPlayerPressesPlay(bot->PressesPlay());
  int acts = 0, pans = 0, playedAt = -1;
  std::optional<glm::vec3> pivot;
  const LevelRunSummary summary =
      run.Run({}, 120, [&](int frame) -> std::optional<ScriptAction> {
        Scene& scene = *engine.activeScene();
        CameraController& camera = *CameraController::current;
        if (frame == PacedBot::kFirstAction - 20) camera.SetCameraOrthographicSize(3);
        if (pivot && camera.pivotTarget() != *pivot) ++pans;
        std::optional<ScriptAction> action = bot->Next(scene, frame);
        pivot = camera.pivotTarget();
        if (!action) return action;
        if (action->kind == ScriptAction::Kind::Play) playedAt = frame;
        if (action->kind != ScriptAction::Kind::Place && action->kind != ScriptAction::Kind::Upgrade)
          return action;
        ++acts;
        const glm::vec2 screen(1280, 720);
        const test::ClearRows rows = test::HudClearRows(scene, screen);
        // A drop covers the 2 x 2 cells from (x, y); a click hits the cell at (x, y).
        const int cells = action->kind == ScriptAction::Kind::Place ? 2 : 1;
        for (int i = 0; i < cells; ++i) {
          for (int j = 0; j < cells; ++j) {
            const glm::vec3 p = Camera::main(scene)->WorldToScreenPoint(
                {static_cast<float>(action->x + i), 0, static_cast<float>(action->y + j)});
            const bool shown = p.x > 0 && p.x < screen.x && p.y > rows.bottom && p.y < rows.top;
            EXPECT_TRUE(shown) << ActionName(action->kind) << " at frame " << frame << ": cell "
                               << action->x + i << " " << action->y + j << " shows at " << p.x
                               << " " << p.y;
          }
        }
        return action;
      });
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(playedAt, PacedBot::kPlayAt) << "Play once the card is read";
  EXPECT_GE(acts, 10) << out.str();
  EXPECT_GE(pans, 1) << "spots off the close view are reached by panning";
  EXPECT_GE(Count(out.str(), R"("accepted":true)"), 5);
  EXPECT_NE(summary.result, "defeat");
}

}  // namespace
}  // namespace gk
