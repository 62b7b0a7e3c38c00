// Bot: the built-in players and the greedy player's choice of towers, spots and upgrades.
#include "game/autoplay/bot.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <tuple>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "game/autoplay/maze_bot.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/route_search.h"
#include "game/battlefield/tower_builder.h"
#include "game/cameras/camera_controller.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/tower_button.h"
#include "game/level/ui_controller.h"
#include "game/towers/tower.h"

namespace gk {

namespace {

// The build order; after its end the last four kinds repeat.
constexpr const char* kOrder[] = {"archer",   "archer", "archer", "wizard", "mortar",
                                  "sorcerer", "archer", "wizard", "mortar", "sorcerer"};
constexpr int kOrderSize = sizeof kOrder / sizeof kOrder[0];

// The price on a kind's tower button: its tower template's build cost; -1 when the HUD has no
// such tower.
int PriceOf(const std::string& kind) {
  const Prefab prefab = TowerButton::TemplateOf(kind);
  const Tower* tower = prefab ? prefab.root->GetComponent<Tower>() : nullptr;
  return tower ? tower->BuildCost() : -1;
}

bool Blocked(int x, int y, int width, int height) {
  if (x < 0 || y < 0 || x >= width || y >= height) return true;
  return ObstacleController::GetObstacle(Point(x, y));
}

// The range a kind's tower button offers (its template's, with the level's upgrades).
float RangeOf(const std::string& kind) {
  const Prefab prefab = TowerButton::TemplateOf(kind);
  const Tower* tower = prefab ? prefab.root->GetComponent<Tower>() : nullptr;
  return tower ? EffectiveFigures(*tower).range : 0;
}

std::pair<int, int> LowestCell(const Tower& tower);

// The branch a bot takes at a tower's fork: A on cells whose lowest corner's x + y is even, B
// on the others, so that both branches of a kind come into play.
int BranchFor(const Tower& tower) {
  const auto [x, y] = LowestCell(tower);
  return (x + y) % 2 == 0 ? 0 : 1;
}

// The price of the tower's upgrade: its next level's, or at a fork its bot branch's; -1 when
// it has neither.
int UpgradePrice(const Tower& tower) {
  if (tower.nextLvlTower) return tower.UpgradeCost();
  if (tower.BranchCount() > 0)
    return tower.BranchCost(std::min(BranchFor(tower), tower.BranchCount() - 1));
  return -1;
}

// The cheapest upgrade `coins` cover among the standing towers, the oldest tower first on equal
// prices; nullptr when there is none.
const Tower* CheapestUpgrade(Scene& scene, int coins) {
  const Tower* pick = nullptr;
  for (const Tower* t : scene.FindObjectsOfType<Tower>()) {
    if (!t->isStand || t->occupiedPoints.empty()) continue;
    const int price = UpgradePrice(*t);
    if (price < 0 || price > coins) continue;
    if (!pick || price < UpgradePrice(*pick)) pick = t;
  }
  return pick;
}

// The script's upgrade of `tower`: at a fork it names the bot's branch.
int BranchOfUpgrade(const Tower& tower) {
  return tower.nextLvlTower || tower.BranchCount() == 0
             ? -1
             : std::min(BranchFor(tower), tower.BranchCount() - 1);
}

// Did the latest drop at `asked` stand? Its cells are blocked when it did: counts it in
// `built`, or remembers the refused spot.
void CheckDrop(std::optional<std::pair<int, int>>& asked, int& built,
               std::set<std::pair<int, int>>& refused) {
  if (!asked) return;
  const auto [x, y] = *asked;
  asked.reset();
  if (ObstacleController::GetObstacle(Point(x, y))) {
    ++built;
  } else {
    refused.insert({x, y});
  }
}

// The lowest cell of a standing tower's footprint.
std::pair<int, int> LowestCell(const Tower& tower) {
  int x = tower.occupiedPoints.front().xComponent, y = tower.occupiedPoints.front().yComponent;
  for (const Point& p : tower.occupiedPoints) {
    x = std::min(x, p.xComponent);
    y = std::min(y, p.yComponent);
  }
  return {x, y};
}

}  // namespace

std::unique_ptr<Bot> Bot::Make(const std::string& name, std::string& error) {
  if (name == "greedy") return std::make_unique<GreedyBot>();
  if (name == "paced") return std::make_unique<PacedBot>();
  // Players of one kind, at the paced player's pace and from its seat.
  for (const char* kind : {"archer", "wizard", "mortar", "sorcerer"}) {
    if (name == std::string(kind) + "s")
      return std::make_unique<PacedBot>(std::vector<std::string>{kind});
  }
  if (name == "maze") return std::make_unique<MazeBot>();
  error = "no built-in player \"" + name + "\"; the players are: " + Names();
  return nullptr;
}

std::string Bot::Names() { return "greedy, paced, archers, wizards, mortars, sorcerers, maze"; }

std::string GreedyBot::NextKind() const {
  const int i = built_ < kOrderSize ? built_ : kOrderSize - 4 + (built_ - kOrderSize) % 4;
  return kOrder[i];
}

std::optional<std::pair<int, int>> GreedyBot::Spot(Scene& scene) const {
  const GraphBuilder* grid = GraphBuilder::current.get();
  const MainTower* base = scene.FindObjectOfType<MainTower>();
  const TowerBuilder* builder = TowerBuilder::current.get();
  if (!grid || !base || !builder) return std::nullopt;
  const int w = grid->gridSize.x, h = grid->gridSize.y;
  const glm::vec3 goal = base->transform().position();
  const RestrictedArea* area = builder->restrictedArea.get();
  struct Candidate {
    bool lane;       // no blocked cell in the ring around the footprint
    float distance;  // from the footprint's centre to the main tower
    int x, y;
  };
  std::vector<Candidate> candidates;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      if (refused_.count({x, y})) continue;
      const glm::vec3 centre(static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f);
      if (area && area->PointIsOutsideInvalidArea(TowerBuilder::Footprint(centre))) continue;
      bool free = true, lane = true;
      for (int j = y - 1; j <= y + 2; ++j) {
        for (int i = x - 1; i <= x + 2; ++i) {
          const bool inside = i >= x && i <= x + 1 && j >= y && j <= y + 1;
          if (!Blocked(i, j, w, h)) continue;
          if (inside) free = false;
          // The grid's edge is no lane to keep open.
          if (!inside && i >= 0 && j >= 0 && i < w && j < h) lane = false;
        }
      }
      if (OnKeep(goal, x, y)) continue;
      if (!free) continue;
      const float dx = static_cast<float>(x) + 1 - goal.x, dz = static_cast<float>(y) + 1 - goal.z;
      candidates.push_back({lane, std::sqrt(dx * dx + dz * dz), x, y});
    }
  }
  const auto best = std::min_element(candidates.begin(), candidates.end(),
                                     [](const Candidate& a, const Candidate& b) {
                                       if (a.lane != b.lane) return a.lane;
                                       if (a.distance != b.distance) return a.distance < b.distance;
                                       return a.y != b.y ? a.y < b.y : a.x < b.x;
                                     });
  if (best == candidates.end()) return std::nullopt;
  return std::make_pair(best->x, best->y);
}

std::optional<ScriptAction> GreedyBot::Next(Scene& scene, int frame) {
  // The first look comes after the first frame: until the level has started, its field (the
  // grid and its blocked cells) is not laid out yet.
  if (frame == 0 || frame % kThinkEvery != 0 || !GameManager::current || !GraphBuilder::current)
    return std::nullopt;
  CheckDrop(asked_, built_, refused_);
  const int coins = GameManager::current->GetCoins();
  ScriptAction action;
  action.frame = frame;
  action.time = frame / 60.0;

  const std::string kind = NextKind();
  const int price = PriceOf(kind);
  if (built_ >= kFirstTowers) {
    if (const Tower* pick = CheapestUpgrade(scene, coins)) {
      action.kind = ScriptAction::Kind::Upgrade;
      action.branch = BranchOfUpgrade(*pick);
      std::tie(action.x, action.y) = LowestCell(*pick);
      return action;
    }
  }
  if (price < 0 || coins < price) return std::nullopt;
  const std::optional<std::pair<int, int>> spot = Spot(scene);
  if (!spot) return std::nullopt;
  asked_ = spot;
  action.kind = ScriptAction::Kind::Place;
  action.tower = kind;
  action.x = spot->first;
  action.y = spot->second;
  return action;
}

namespace {

// The paced build order; after its end the last four kinds repeat.
constexpr const char* kPacedOrder[] = {"archer", "archer", "wizard", "sorcerer", "mortar",
                                       "archer", "wizard", "mortar", "sorcerer", "archer"};
constexpr int kPacedOrderSize = sizeof kPacedOrder / sizeof kPacedOrder[0];

}  // namespace

std::string PacedBot::NextKind() const {
  if (!kinds_.empty()) return kinds_[static_cast<std::size_t>(built_) % kinds_.size()];
  const int i =
      built_ < kPacedOrderSize ? built_ : kPacedOrderSize - 4 + (built_ - kPacedOrderSize) % 4;
  return kPacedOrder[i];
}

std::optional<std::pair<int, int>> PacedBot::Spot(Scene& scene, float range) const {
  const GraphBuilder* grid = GraphBuilder::current.get();
  const MainTower* base = scene.FindObjectOfType<MainTower>();
  const TowerBuilder* builder = TowerBuilder::current.get();
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!grid || !base || !builder || !factory) return std::nullopt;
  const int w = grid->gridSize.x, h = grid->gridSize.y;
  const glm::vec3 keep = base->transform().position();
  // The roads: how many of the routes from the spawn arc pass each cell.
  std::vector<int> traffic(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  const auto at = [h](int x, int y) { return static_cast<std::size_t>(x) * h + y; };
  RouteSearch search;
  std::vector<Node> route;
  const Node goal(RoundToCell(keep.x), RoundToCell(keep.z));
  // The level's arc and every arc of its own that a group of the waves comes from: a player
  // sees them all marked on the ground while building.
  const std::vector<glm::vec2> arcs = factory->Arcs();
  for (const glm::vec2& arc : arcs) {
    for (const Node& from : factory->SpawnArcCells(keep, kRouteEvery, arc)) {
      if (!search.Search(GraphBuilder::obstaclesMap, from, goal)) continue;
      search.Restore(route);
      for (const Node& n : route) {
        if (n.x() >= 0 && n.y() >= 0 && n.x() < w && n.y() < h) ++traffic[at(n.x(), n.y())];
      }
    }
  }
  std::vector<std::pair<int, int>> roads;  // cells with traffic, and how much
  std::vector<int> weight;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      if (traffic[at(x, y)] == 0) continue;
      roads.emplace_back(x, y);
      weight.push_back(traffic[at(x, y)]);
    }
  }
  const RestrictedArea* area = builder->restrictedArea.get();
  struct Best {
    int score = 0;  // traffic within range, less the traffic on the footprint
    int x = 0, y = 0;
  } best;
  const float reach = range * range;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      if (refused_.count({x, y})) continue;
      const glm::vec3 centre(static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f);
      if (area && area->PointIsOutsideInvalidArea(TowerBuilder::Footprint(centre))) continue;
      if (Blocked(x, y, w, h) || Blocked(x + 1, y, w, h) || Blocked(x, y + 1, w, h) ||
          Blocked(x + 1, y + 1, w, h) || OnKeep(keep, x, y)) {
        continue;
      }
      // A tower on the road makes the enemies walk round it (or is refused when it closes the
      // way), so a spot beside the road is worth more than one on it.
      int score = -(traffic[at(x, y)] + traffic[at(x + 1, y)] + traffic[at(x, y + 1)] +
                    traffic[at(x + 1, y + 1)]);
      for (std::size_t i = 0; i < roads.size(); ++i) {
        const float dx = static_cast<float>(roads[i].first) - centre.x;
        const float dz = static_cast<float>(roads[i].second) - centre.z;
        if (dx * dx + dz * dz <= reach) score += weight[i];
      }
      if (score > best.score) best = {score, x, y};  // ties: the lowest cell
    }
  }
  if (best.score <= 0) return std::nullopt;
  return std::make_pair(best.x, best.y);
}

bool PacedBot::Shows(Scene& scene, int x, int y) {
  const CameraController* controller = CameraController::current.get();
  const Camera* camera = Camera::main(scene);
  if (!controller || !camera) return true;
  const glm::vec3 p = camera->WorldToScreenPoint({static_cast<float>(x), 0, static_cast<float>(y)});
  const glm::vec2 band = controller->HudBand();  // pixels along the top and the bottom
  const float w = static_cast<float>(camera->pixelWidth());
  const float h = static_cast<float>(camera->pixelHeight());
  constexpr float kSide = 12;  // pixels kept from the screen's sides
  return p.z > 0 && p.x >= kSide && p.x <= w - kSide && p.y >= band.y && p.y <= h - band.x;
}

bool PacedBot::InView(Scene& scene, int x, int y, int cells) {
  CameraController* controller = CameraController::current.get();
  if (!controller) return true;
  if (!controller->Settled()) return false;  // a pan under way: look again once it rests
  bool shown = true;
  for (int i = 0; i < cells && shown; ++i) {
    for (int j = 0; j < cells && shown; ++j) shown = Shows(scene, x + i, y + j);
  }
  if (shown) {
    pannedFor_.reset();
    return true;
  }
  const std::pair<int, int> spot{x, y};
  if (pannedFor_ == spot) {
    // Panned there already and it still does not show (the field's edge held the view): a
    // spot out of reach, not tried again.
    refused_.insert(spot);
    pannedFor_.reset();
    return false;
  }
  const float half = static_cast<float>(cells - 1) * 0.5f;
  controller->ShowAt({static_cast<float>(x) + half, 0, static_cast<float>(y) + half});
  pannedFor_ = spot;
  return false;
}

std::optional<ScriptAction> PacedBot::Next(Scene& scene, int frame) {
  ScriptAction action;
  action.frame = frame;
  action.time = frame / 60.0;
  if (!played_) {
    // Play, once the start card has been read; a run that pressed it already is let be.
    const UIController* ui = UIController::current.get();
    const bool card = ui && ui->startPanel && ui->startPanel->activeSelf();
    if (card && frame < kPlayAt) return std::nullopt;
    played_ = true;
    if (card) {
      action.kind = ScriptAction::Kind::Play;
      return action;
    }
  }
  if (frame < kFirstAction || (last_ > 0 && frame - last_ < kActionEvery)) return std::nullopt;
  if (!GameManager::current || !GraphBuilder::current) return std::nullopt;
  CheckDrop(asked_, built_, refused_);
  const int coins = GameManager::current->GetCoins();
  const std::string kind = NextKind();
  const int price = PriceOf(kind);
  const Tower* pick = built_ >= kFirstTowers ? CheapestUpgrade(scene, coins) : nullptr;
  // A click on the tower, where the screen shows it.
  const auto upgrade = [&]() -> std::optional<ScriptAction> {
    std::tie(action.x, action.y) = LowestCell(*pick);
    if (!InView(scene, action.x, action.y, 1)) return std::nullopt;
    ++upgrades_;
    last_ = frame;
    action.kind = ScriptAction::Kind::Upgrade;
    action.branch = BranchOfUpgrade(*pick);
    return action;
  };
  // Once the first towers stand, two upgrades for every further tower.
  if (pick && upgrades_ < 2 * (built_ - kFirstTowers + 1)) return upgrade();
  if (price < 0 || coins < price) {
    if (pick) return upgrade();
    return std::nullopt;
  }
  const std::optional<std::pair<int, int>> spot = Spot(scene, RangeOf(kind));
  if (!spot) {
    if (pick) return upgrade();
    return std::nullopt;
  }
  if (!InView(scene, spot->first, spot->second, 2)) return std::nullopt;
  asked_ = spot;
  last_ = frame;
  action.kind = ScriptAction::Kind::Place;
  action.tower = kind;
  action.x = spot->first;
  action.y = spot->second;
  return action;
}

bool OnKeep(const glm::vec3& keep, int x, int y) {
  const auto on = [&keep](int i, int j) {
    return std::abs(static_cast<float>(i) + 0.5f - keep.x) < 1.25f &&
           std::abs(static_cast<float>(j) + 0.5f - keep.z) < 1.25f;
  };
  return on(x, y) || on(x + 1, y) || on(x, y + 1) || on(x + 1, y + 1);
}

}  // namespace gk
