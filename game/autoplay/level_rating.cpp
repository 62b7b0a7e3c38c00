// LevelRating: the runs, the figures each player reached, and the rating drawn from them.
#include "game/autoplay/level_rating.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/trigonometric.hpp>
#include <memory>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/scene.h"
#include "engine/data/json_file.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_library.h"
#include "engine/prefs/preference_store.h"
#include "game/autoplay/bot.h"
#include "game/autoplay/level_run.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/route_search.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_check.h"
#include "game/level/tower_button.h"
#include "game/register_components.h"
#include "game/towers/tower.h"
#include "game/towers/tower_upgrades.h"

namespace gk {

namespace {

constexpr const char* kSceneName = "RatedLevel";  // the rated file's scene, whatever its name

const std::vector<std::string> kOneKind = {"archers", "wizards", "mortars", "sorcerers"};

bool IsOneKind(const std::string& player) {
  return std::find(kOneKind.begin(), kOneKind.end(), player) != kOneKind.end();
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned char>(c));
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Builds the rated file as a scene, with the templates of `assets`.
SceneSource RatedFileSource(std::string assets, std::string file) {
  // The strings move into the function object, since the engine calls it long after the arguments
  // of RatedFileSource are gone.
  return [assets = std::move(assets), file = std::move(file)](Context& context,
                                                              const std::string& name,
                                                              int buildIndex) -> SceneBuild {
    if (name != kSceneName) return {nullptr, "no scene \"" + name + "\" beside the rated level"};
    return BuildSceneFile(context, assets, file, name, buildIndex);
  };
}

// One engine for one run: the rated level only, a store in memory (a rating writes nothing).
struct RunEngine {
  // The seed is set before a scene is loaded, so all that the level draws from this generator
  // while loading and playing follows from it, and the same seed repeats the same run.
  RunEngine(const std::string& assets, const std::string& file, std::uint64_t seed)
      : engine(CheckedLevelSource(RatedFileSource(assets, file)), {kSceneName}) {
    Context& c = engine.context();
    c.random().Seed(seed);
    RegisterAllComponents(c);
    c.Own<PreferenceStore>();
  }
  Engine engine;
};

// Does some road from the spawn arc to the keep pass within a tower's reach of a spot where a
// tower may stand? Looked at on the freshly loaded level, before anything is built.
bool SpawnReachesBuildingArea(Scene& scene) {
  const GraphBuilder* grid = GraphBuilder::current.get();
  const MainTower* base = scene.FindObjectOfType<MainTower>();
  const TowerBuilder* builder = TowerBuilder::current.get();
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!grid || !base || !builder || !factory || GraphBuilder::obstaclesMap.empty()) {
    return true;  // nothing to judge by
  }
  // The widest range among the four kinds' templates, so a spot counts as soon as one kind could
  // hit the road from it. A kind without a template is passed over.
  float reach = 0;
  for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
    const Prefab prefab = TowerButton::TemplateOf(kind);
    const Tower* tower = prefab ? prefab.root->GetComponent<Tower>() : nullptr;
    if (tower) reach = std::max(reach, EffectiveFigures(*tower).range);
  }
  const int w = grid->gridSize.x, h = grid->gridSize.y;
  const RestrictedArea* area = builder->restrictedArea.get();
  // Takes the lowest cell of a 2 x 2 footprint. All four cells must be on the grid and free, hence
  // x + 1 and y + 1 in the bounds test. Cell (4, 7) gives the centre (4.5, 7.5). Without a
  // restricted area the free cells alone decide.
  const auto buildable = [&](int x, int y) {
    if (x < 0 || y < 0 || x + 1 >= w || y + 1 >= h) return false;
    const BoolGrid& map = GraphBuilder::obstaclesMap;
    for (const auto& [i, j] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1},
                               std::pair{x + 1, y + 1}}) {
      if (!map.Contains(i, j) || map.Get(i, j)) return false;
    }
    const glm::vec3 centre(static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f);
    return !area || !area->PointIsOutsideInvalidArea(TowerBuilder::Footprint(centre));
  };
  // Rounded up so that the square of offsets holds the whole circle; the squared distance below
  // then cuts the corners. With a reach of 3.5, r is 4 and the offset (4, 0) is dropped, as 16 >
  // 12.25.
  const int r = static_cast<int>(std::ceil(reach));
  const glm::vec3 keep = base->transform().position();
  const Node goal(RoundToCell(keep.x), RoundToCell(keep.z));
  RouteSearch search;
  std::vector<Node> route;
  // The arc is sampled, not walked cell by cell. A start with no road to the keep is skipped, and
  // if none has one the answer is false.
  for (const Node& from : factory->SpawnArcCells(keep, PacedBot::kRouteEvery)) {
    if (!search.Search(GraphBuilder::obstaclesMap, from, goal)) continue;
    search.Restore(route);
    for (const Node& n : route) {
      // The keep's own surroundings do not count: enemies there have already arrived.
      if (std::abs(n.x() - goal.x()) <= 1 && std::abs(n.y() - goal.y()) <= 1) continue;
      for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
          if (dx * dx + dy * dy > reach * reach) continue;
          // The footprint's centre lies half a cell beyond its lowest cell.
          if (buildable(n.x() + dx - 1, n.y() + dy - 1) || buildable(n.x() + dx, n.y() + dy)) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& LevelRating::Players() {
  // Built once and handed out by reference. Rate compares "paced" and the one-kind names as plain
  // text and passes each name to Bot::Make, so a renamed player has to change in all these places.
  static const std::vector<std::string> players = {"paced",   "archers",   "wizards",
                                                   "mortars", "sorcerers", "maze"};
  return players;
}

LevelRating::LevelRating(std::string assets, std::string file)
    : assets_(std::move(assets)), file_(std::move(file)) {}

// Works in three steps: a probe engine loads the level and looks at it, each player then plays
// each seed in an engine of its own, and the figures are turned into points and warnings. An error
// or a cancel returns early, before any rating is drawn.
LevelRatingResult LevelRating::Rate(const Progress& progress,
                                    const std::atomic<bool>* cancel) const {
  LevelRatingResult result;
  const auto cancelled = [cancel] { return cancel && cancel->load(); };
  // A look at the level as loaded: that it loads at all, its starting coins and its roads.
  int startCoins = 0;
  bool reaches = true;
  {
    // The block destroys the probe engine before the first real run starts, because the level's
    // current-object statics serve one run at a time on a thread. An empty seed list still gets
    // its probe, with seed 1.
    RunEngine probe(assets_, file_, seeds.empty() ? 1 : seeds.front());
    std::ostringstream out, err;
    LevelRun run(probe.engine, out, err);
    if (std::string error = run.Load(kSceneName); !error.empty()) {
      result.error = error;
      return result;
    }
    Scene* scene = probe.engine.activeScene();
    if (!scene || !GameManager::current) {
      result.error = file_ + ": no level (it has no level controller)";
      return result;
    }
    // Read before the first frame, so this is the purse the level starts with, the measure for the
    // unspent coins warning.
    startCoins = GameManager::current->GetCoins();
    // The field's obstacle map is drawn in the level's first frame.
    HeadlessDriver(probe.engine, LevelRun::kFrameSeconds).RunFrames(1);
    reaches = SpawnReachesBuildingArea(*scene);
  }

  const int total = static_cast<int>(players.size() * seeds.size());
  for (const std::string& name : players) {
    PlayerRating rating;
    rating.player = name;
    // Stars are summed over all runs, but seconds and coins over wins alone, which is why the
    // means further down have different divisors.
    double stars = 0, seconds = 0, coins = 0;
    for (const std::uint64_t seed : seeds) {
      if (cancelled()) {
        result.cancelled = true;
        return result;
      }
      std::string why;
      std::unique_ptr<Bot> bot = Bot::Make(name, why);
      if (!bot) {
        result.error = why;
        return result;
      }
      // Declared before the LevelRun so that it is destroyed after it: the run's destructor still
      // writes to the engine's context. The bot likewise outlives the callback that refers to it.
      RunEngine play(assets_, file_, seed);
      std::ostringstream out, err;  // the event lines are not part of a rating
      LevelRun run(play.engine, out, err);
      if (std::string error = run.Load(kSceneName); !error.empty()) {
        result.error = error;
        return result;
      }
      run.SetPlayerPressesPlay(bot->PressesPlay());
      // LevelRun::Run's loop, with a look at the cancel flag every frame.
      HeadlessDriver driver(play.engine, LevelRun::kFrameSeconds);
      const int maxFrames = static_cast<int>(std::lround(kMaxSeconds / LevelRun::kFrameSeconds));
      run.Begin({}, [&](int frame) -> std::optional<ScriptAction> {
        Scene* scene = play.engine.activeScene();
        return scene ? bot->Next(*scene, frame) : std::nullopt;
      });
      while (run.frame() <= maxFrames && !run.ended()) {
        if (cancelled()) {
          result.cancelled = true;
          // The run broken off here is not counted, and the current player's figures are not added
          // to the result.
          return result;
        }
        run.BeforeFrame();
        // BeforeFrame can end the run by itself, as when the player presses Menu; no further frame
        // is played then.
        if (run.ended()) break;
        driver.RunFrames(1);
        run.AfterFrame();
      }
      const LevelRunSummary summary = run.Finish();
      ++rating.runs;
      ++result.runs;
      stars += summary.stars;
      if (summary.result == "victory") {
        ++rating.wins;
        seconds += summary.t;
        coins += summary.coins;
      }
      if (progress) progress(result.runs, total);
    }
    if (rating.runs > 0) rating.meanStars = stars / rating.runs;
    // Without a win meanSeconds stays empty, which Lines prints as null, and the division by zero
    // is avoided.
    if (rating.wins > 0) {
      rating.meanSeconds = seconds / rating.wins;
      rating.meanCoinsLeft = coins / rating.wins;
    }
    result.players.push_back(rating);
  }

  // The rating drawn from the figures.
  double points = 3;  // no paced player: as if it reached no star
  int winners = 0;
  for (const PlayerRating& p : result.players) {
    // The comparison adds 1 or 0, so this counts players with at least one win, not wins.
    winners += p.wins > 0;
    if (p.player == "paced") {
      // This assigns and does not add, so "paced" has to stand before the one-kind players in the
      // list; the half points they had given would otherwise be overwritten.
      points = 3 - p.meanStars;
      result.length = p.meanSeconds;
      if (p.wins > 0 && p.meanCoinsLeft > startCoins) {
        // A warning is a piece of JSON, not plain text: it opens with the quoted value, and
        // further members may follow. Lines puts it straight after "warning": and closes the
        // object.
        result.warnings.push_back("\"coins left unspent\",\"player\":\"paced\",\"coins\":" +
                                  Num(p.meanCoinsLeft) + ",\"start\":" + std::to_string(startCoins));
      }
    }
    if (IsOneKind(p.player)) {
      if (p.wins < p.runs) points += 0.5;
      if (p.runs > 0 && p.wins == p.runs && p.meanStars >= 3) {
        result.warnings.push_back("\"one kind wins everything\",\"player\":" + Quote(p.player));
      }
    }
  }
  if (!reaches) result.warnings.push_back("\"the spawn never reaches the building area\"");
  result.winnable = winners > 0;
  // A paced mean of 2.4 stars and one one-kind player with a lost run give 0.6 + 0.5 = 1.1 points,
  // so difficulty 2. The most is 3 + 4 * 0.5 = 5 points, which gives 6 and is cut to 5. The tiny
  // addition keeps a whole total that rounding left a hair too low from dropping a step.
  result.difficulty =
      result.winnable ? std::min(5, 1 + static_cast<int>(std::floor(points + 1e-9))) : 5;
  return result;
}

// The file name and the seeds come from this object, not from the result, so the result has to be
// printed by the rating that made it, with its seeds unchanged.
std::string LevelRating::Lines(const LevelRatingResult& result) const {
  std::string out;
  for (const PlayerRating& p : result.players) {
    out += "{\"event\":\"player\",\"player\":" + Quote(p.player) +
           ",\"runs\":" + std::to_string(p.runs) + ",\"wins\":" + std::to_string(p.wins) +
           ",\"meanStars\":" + Num(p.meanStars) + ",\"meanSeconds\":" +
           (p.meanSeconds ? Num(*p.meanSeconds) : "null") +
           ",\"meanCoinsLeft\":" + Num(p.meanCoinsLeft) + "}\n";
  }
  for (const std::string& w : result.warnings) out += "{\"event\":\"warning\",\"warning\":" + w + "}\n";
  std::string seedList;
  // The comma goes before every seed but the first, so 1, 2, 3 becomes "1,2,3" and an empty list
  // leaves empty brackets.
  for (const std::uint64_t s : seeds) seedList += (seedList.empty() ? "" : ",") + std::to_string(s);
  out += "{\"event\":\"rating\",\"level\":" + Quote(file_) +
         ",\"winnable\":" + (result.winnable ? "true" : "false") +
         ",\"difficulty\":" + std::to_string(result.difficulty) +
         ",\"length\":" + (result.length ? Num(*result.length) : "null") +
         ",\"runs\":" + std::to_string(result.runs) + ",\"seeds\":[" + seedList + "]}\n";
  return out;
}

}  // namespace gk
