// Soak: seeded games on every shipped level (the list read from assets/scenes/scenes.json),
// played by every bot and by random scripts (place, upgrade, remove, pause, retry at random
// times, also off the grid and in the frames of a drag), with the game's promises checked
// after every frame: coins never below 0, no enemy's route through a blocked cell, a standing
// tower's cells blocked and a removed tower's cells free again, and every level ending.
// The sanitizer build runs a few seeds; the release build runs more under the label "slow".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/autoplay/level_script.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/register_components.h"
#include "game/towers/tower.h"

namespace gk {
namespace {

const std::string kAssets = std::string(GK_SOURCE_DIR) + "/assets";
constexpr double kLongestGame = 1800;  // seconds of game time; a level that runs on is stuck

// Every level of the build list: the scenes other than the main menu.
std::vector<std::string> ShippedLevels() {
  const SceneList list = ReadSceneList(kAssets);
  EXPECT_EQ(list.error, "");
  std::vector<std::string> levels;
  for (const std::string& s : list.scenes) {
    if (s != "MainMenu") levels.push_back(s);
  }
  return levels;
}

// The promises of a level, checked after every frame; the first broken one is kept.
class Watcher {
 public:
  void Check(Scene& scene, int frame) {
    if (!problem_.empty()) return;
    const GameManager* gm = GameManager::current.get();
    if (!gm) return;
    where_ = scene.name() + " frame " + std::to_string(frame) + ": ";
    if (gm->GetCoins() < 0) return Fail("coins " + std::to_string(gm->GetCoins()));
    const BoolGrid& map = GraphBuilder::obstaclesMap;
    for (const Enemy* e : gm->enemies) CheckRoute(*e, map);
    // Towers that stand block their cells; the cells of towers gone since are free unless
    // another tower stands on them.
    std::map<const Tower*, std::vector<Point>> now;
    for (Tower* t : scene.FindObjectsOfType<Tower>()) {
      if (!t->isStand || t->destroyed() || t->gameObject()->destroyed()) continue;
      now[t] = t->occupiedPoints;
      for (const Point& p : t->occupiedPoints) {
        if (!map.Get(p.x(), p.y())) {
          return Fail("a standing tower's cell (" + std::to_string(p.x()) + ", " +
                      std::to_string(p.y()) + ") is free");
        }
      }
    }
    if (&scene != lastScene_) standing_.clear();  // a retry: a fresh field
    lastScene_ = &scene;
    for (const auto& [tower, cells] : standing_) {
      if (now.count(tower)) continue;
      for (const Point& p : cells) {
        bool covered = false;
        for (const auto& [other, otherCells] : now) {
          for (const Point& q : otherCells) covered = covered || (q.x() == p.x() && q.y() == p.y());
        }
        if (!covered && map.Get(p.x(), p.y())) {
          return Fail("a removed tower's cell (" + std::to_string(p.x()) + ", " +
                      std::to_string(p.y()) + ") is still blocked");
        }
      }
    }
    standing_ = std::move(now);
  }
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  void Fail(const std::string& what) {
    if (problem_.empty()) problem_ = where_ + what;
  }
  // The cells between the route's turning cells, its own start and goal left out (an enemy may
  // stand where a tower was just built; the goal is the keep).
  void CheckRoute(const Enemy& enemy, const BoolGrid& map) {
    const PathFinder* finder = enemy.GetComponent<PathFinder>();
    if (!finder || finder->path.size() < 2) return;
    const std::vector<Node>& route = finder->path;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
      const int dx = route[i + 1].x() - route[i].x();
      const int dy = route[i + 1].y() - route[i].y();
      if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) {
        return Fail("a route leg that is neither straight nor diagonal");
      }
      const int steps = std::max(std::abs(dx), std::abs(dy));
      for (int s = 0; s <= steps; ++s) {
        const int x = route[i].x() + (dx > 0 ? s : dx < 0 ? -s : 0);
        const int y = route[i].y() + (dy > 0 ? s : dy < 0 ? -s : 0);
        const bool end = (i == 0 && s == 0) || (i + 2 == route.size() && s == steps);
        if (end || x < 0 || y < 0 || x >= map.width() || y >= map.height()) continue;
        if (map.Get(x, y)) {
          return Fail("an enemy's route crosses the blocked cell (" + std::to_string(x) + ", " +
                      std::to_string(y) + ")");
        }
      }
    }
  }

  std::string problem_;                                  // the first broken promise
  std::string where_;                                    // the level and frame being checked
  std::map<const Tower*, std::vector<Point>> standing_;  // towers standing after the last frame
  const Scene* lastScene_ = nullptr;                     // the field those towers stood on
};

// A random script: Play at once, then a few dozen actions at random times, many on cells where
// towers were put, some off the grid, some in the same or the next frame as a drag; each pause
// followed by a resume, at most two retries early on.
std::string RandomScript(std::uint64_t seed, int gridWidth, int gridHeight) {
  std::mt19937_64 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* kinds[] = {"archer", "wizard", "mortar", "sorcerer"};
  std::ostringstream s;
  s << "0 play\n";
  std::vector<std::pair<int, int>> placed;
  int retries = 0;
  double t = 0.5;
  for (int i = 0; i < 60; ++i) {
    t += below(4) == 0 ? 0 : (below(3) == 0 ? 1.0 / 60 : below(600) / 60.0);
    const std::string at = std::to_string(t) + " ";
    const bool offGrid = below(10) == 0;
    int x = offGrid ? below(2) ? -3 - below(5) : gridWidth + below(5) : below(gridWidth);
    int y = offGrid ? below(gridHeight + 10) - 5 : below(gridHeight);
    if (!placed.empty() && below(2) == 0) std::tie(x, y) = placed[below(placed.size())];
    switch (below(9)) {
      case 0:
      case 1:
      case 2:
        s << at << "place " << kinds[below(4)] << ' ' << x << ' ' << y << '\n';
        placed.emplace_back(x, y);
        break;
      case 3:
      case 4:
        s << at << "upgrade " << x << ' ' << y << '\n';
        break;
      case 5:
        s << at << "remove " << x << ' ' << y << '\n';
        break;
      case 6:
        s << at << "pause\n" << t + below(180) / 60.0 << " resume\n";
        break;
      case 7:
        if (retries < 2 && t < 60) {
          s << at << "retry\n" << t + 0.1 << " play\n";
          ++retries;
        }
        break;
      default:
        s << at << "place " << kinds[below(4)] << ' ' << x << ' ' << y << '\n'
          << t + below(2) / 60.0 << " remove " << x << ' ' << y << '\n';
        break;
    }
  }
  return s.str();
}

// One game of a level: the script's actions, or a bot, with the watcher after every frame.
struct Game {
  std::string level;
  std::uint64_t seed = 1;
  std::string bot;     // empty: the script plays
  std::string script;  // the script's text
};

std::string Play(const Game& g) {
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
  Context& context = engine.context();
  context.random().Seed(g.seed);
  RegisterAllComponents(context);
  context.Own<Input>();
  context.Own<PreferenceStore>();  // in memory: no file is written
  engine.beforeUpdate.push_back([](Scene& scene) { scene.Service<UiSystem>().Frame(); });
  std::ostringstream out;
  std::ostringstream err;
  LevelRun run(engine, out, err);
  if (std::string e = run.Load(g.level); !e.empty()) return g.level + ": " + e;
  LevelScript script;
  if (!g.script.empty()) {
    script = LevelScript::Parse(g.script, "soak");
    if (!script.error.empty()) return script.error;
  }
  std::unique_ptr<Bot> bot;
  LevelRun::Player player;
  if (!g.bot.empty()) {
    std::string why;
    bot = Bot::Make(g.bot, why);
    if (!bot) return why;
    player = [&](int frame) -> std::optional<ScriptAction> {
      Scene* scene = engine.activeScene();
      return scene ? bot->Next(*scene, frame) : std::nullopt;
    };
  }
  Watcher watcher;
  HeadlessDriver driver(engine, LevelRun::kFrameSeconds);
  run.SetPlayerPressesPlay(bot && bot->PressesPlay());
  run.Begin(script, player);
  const int most = static_cast<int>(kLongestGame * 60);
  while (!run.ended() && run.frame() < most) {
    run.BeforeFrame();
    driver.RunFrames(1);
    run.AfterFrame();
    if (Scene* scene = engine.activeScene()) watcher.Check(*scene, run.frame());
    if (!watcher.problem().empty()) break;
  }
  const LevelRunSummary summary = run.Finish();
  if (!watcher.problem().empty()) return watcher.problem();
  if (summary.result == "unfinished") {
    return g.level + " seed " + std::to_string(g.seed) + ": no victory or defeat after " +
           std::to_string(summary.t) + " s of game time";
  }
  return {};
}

// The grid's size of a level, for scripts that aim at it and past it.
glm::ivec2 GridOf(const std::string& level) {
  Engine engine(CheckedLevelSource(MakeFileSceneSource(kAssets)), ReadSceneList(kAssets).scenes);
  RegisterAllComponents(engine.context());
  if (!engine.scenes().LoadNow(level).empty()) return {20, 20};
  const GraphBuilder* grid = engine.activeScene()->FindObjectOfType<GraphBuilder>();
  return grid ? grid->gridSize : glm::ivec2(20, 20);
}

// Seeds per level and player: a few in the sanitizer build, more in the release build's slow run.
int Seeds(int few, int many) {
  const char* more = std::getenv("GK_SOAK_SEEDS");
  return more ? std::max(1, std::atoi(more)) : (std::getenv("GK_SOAK_LONG") ? many : few);
}

void SoakEveryLevel(int scriptSeeds, int botSeeds, bool botsTakeTurns = false) {
  const std::vector<std::string> levels = ShippedLevels();
  ASSERT_FALSE(levels.empty());
  std::istringstream names(Bot::Names());
  std::vector<std::string> bots;
  for (std::string n; std::getline(names, n, ',');) {
    n.erase(0, n.find_first_not_of(' '));
    if (!n.empty()) bots.push_back(n);
  }
  std::size_t turn = 0;
  for (const std::string& level : levels) {
    const glm::ivec2 grid = GridOf(level);
    for (int s = 1; s <= scriptSeeds; ++s) {
      const std::string script = RandomScript(static_cast<std::uint64_t>(s), grid.x, grid.y);
      const std::string problem = Play({level, static_cast<std::uint64_t>(s), "", script});
      EXPECT_EQ(problem, "") << "script seed " << s << ":\n" << script;
    }
    const std::size_t chosen = turn++ % bots.size();
    for (std::size_t b = 0; b < bots.size(); ++b) {
      const std::string& bot = bots[b];
      if (botsTakeTurns && b != chosen) continue;
      for (int s = 1; s <= botSeeds; ++s) {
        EXPECT_EQ(Play({level, static_cast<std::uint64_t>(s), bot, ""}), "")
            << "bot " << bot << ", seed " << s;
      }
    }
  }
}

// The sanitizer build is many times slower: there every level gets one random script and one
// bot game (the bots taking turns), which still reaches every level and every bot.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(Soak, EveryLevelWithRandomScriptsAndTheBotsKeepsItsPromisesAndEnds) {
  SoakEveryLevel(Seeds(kSanitized ? 1 : 2, 2), 1, kSanitized);
}

TEST(SoakLong, ManySeedsOfEveryLevel) {
  if (!std::getenv("GK_SOAK_LONG")) GTEST_SKIP() << "set GK_SOAK_LONG for the long soak";
  SoakEveryLevel(Seeds(2, 12), 3);
}

}  // namespace
}  // namespace gk
