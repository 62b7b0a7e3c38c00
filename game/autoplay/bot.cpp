// Bot: the built-in players and the greedy player's choice of towers, spots and upgrades.
#include "game/autoplay/bot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/game_manager.h"
#include "game/level/tower_button.h"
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

}  // namespace

std::unique_ptr<Bot> Bot::Make(const std::string& name, std::string& error) {
  if (name == "greedy") return std::make_unique<GreedyBot>();
  error = "no built-in player \"" + name + "\"; the players are: " + Names();
  return nullptr;
}

std::string Bot::Names() { return "greedy"; }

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
      // A spot may not cover the keep either, which the obstacle map does not mark: the cells
      // whose centres lie within a cell and a quarter of its position.
      const auto onKeep = [&goal](int i, int j) {
        return std::abs(static_cast<float>(i) + 0.5f - goal.x) < 1.25f &&
               std::abs(static_cast<float>(j) + 0.5f - goal.z) < 1.25f;
      };
      if (onKeep(x, y) || onKeep(x + 1, y) || onKeep(x, y + 1) || onKeep(x + 1, y + 1)) continue;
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
  // Did the latest drop stand? Its cells are blocked when it did.
  if (asked_) {
    const auto [x, y] = *asked_;
    asked_.reset();
    if (ObstacleController::GetObstacle(Point(x, y))) {
      ++built_;
    } else {
      refused_.insert({x, y});
    }
  }
  const int coins = GameManager::current->GetCoins();
  ScriptAction action;
  action.frame = frame;
  action.time = frame / 60.0;

  const std::string kind = NextKind();
  const int price = PriceOf(kind);
  if (built_ >= kFirstTowers) {
    // The cheapest upgrade the coins cover, the oldest tower first on equal prices.
    const Tower* pick = nullptr;
    for (const Tower* t : scene.FindObjectsOfType<Tower>()) {
      if (!t->isStand || t->occupiedPoints.empty() || !t->nextLvlTower) continue;
      if (t->UpgradeCost() > coins) continue;
      if (!pick || t->UpgradeCost() < pick->UpgradeCost()) pick = t;
    }
    if (pick) {
      int x = pick->occupiedPoints.front().xComponent, y = pick->occupiedPoints.front().yComponent;
      for (const Point& p : pick->occupiedPoints) {
        x = std::min(x, p.xComponent);
        y = std::min(y, p.yComponent);
      }
      action.kind = ScriptAction::Kind::Upgrade;
      action.x = x;
      action.y = y;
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

}  // namespace gk
