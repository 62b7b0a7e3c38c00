// MazeBot: the spot that makes the enemies walk furthest.
#include "game/autoplay/maze_bot.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/core/scene.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/restricted_area.h"
#include "game/battlefield/route_search.h"
#include "game/battlefield/tower_builder.h"
#include "game/level/enemy_factory.h"

namespace gk {

namespace {

// The summed length of the walks from `starts` to `goal` on `map`, in cells; -1 when one of
// them has no route. Fills `roads` (when given) with the cells the walks pass.
double WalkLength(RouteSearch& search, const BoolGrid& map, const std::vector<Node>& starts,
                  const Node& goal, std::vector<Node>& route, BoolGrid* roads) {
  double length = 0;
  for (const Node& from : starts) {
    if (!search.Search(map, from, goal)) return -1;
    search.Restore(route);
    for (std::size_t i = 0; i < route.size(); ++i) {
      if (roads && roads->Contains(route[i].x(), route[i].y())) {
        roads->Set(route[i].x(), route[i].y(), true);
      }
      if (i == 0) continue;
      const bool diagonal = route[i].x() != route[i - 1].x() && route[i].y() != route[i - 1].y();
      length += diagonal ? 1.41421356 : 1.0;
    }
  }
  return length;
}

}  // namespace

std::optional<std::pair<int, int>> MazeBot::Spot(Scene& scene, float range) const {
  const GraphBuilder* grid = GraphBuilder::current.get();
  const MainTower* base = scene.FindObjectOfType<MainTower>();
  const TowerBuilder* builder = TowerBuilder::current.get();
  const EnemyFactory* factory = EnemyFactory::current.get();
  if (!grid || !base || !builder || !factory) return std::nullopt;
  const BoolGrid& map = GraphBuilder::obstaclesMap;
  const int w = map.width(), h = map.height();
  const glm::vec3 keep = base->transform().position();
  const Node goal(RoundToCell(keep.x), RoundToCell(keep.z));
  // The cells the enemies start their walks from: points of the spawn arc.
  const std::vector<Node> starts = factory->SpawnArcCells(keep, MazeBot::kSampleEvery);
  if (starts.empty()) return PacedBot::Spot(scene, range);

  RouteSearch search;
  std::vector<Node> route;
  BoolGrid roads(w, h);
  const double now = WalkLength(search, map, starts, goal, route, &roads);
  if (now < 0) return PacedBot::Spot(scene, range);

  // Only a spot on a road or beside one can bend it.
  const auto nearRoad = [&](int x, int y) {
    for (int i = x - 1; i <= x + 2; ++i) {
      for (int j = y - 1; j <= y + 2; ++j) {
        if (roads.Contains(i, j) && roads.Get(i, j)) return true;
      }
    }
    return false;
  };
  const RestrictedArea* area = builder->restrictedArea.get();
  BoolGrid trial = map;
  double best = now + 0.5;  // a spot must lengthen the walk by half a cell at least
  std::optional<std::pair<int, int>> pick;
  for (int y = 0; y + 1 < h; ++y) {
    for (int x = 0; x + 1 < w; ++x) {
      if (Refused(x, y) || map.Get(x, y) || map.Get(x + 1, y) || map.Get(x, y + 1) ||
          map.Get(x + 1, y + 1) || OnKeep(keep, x, y) || !nearRoad(x, y)) {
        continue;
      }
      const glm::vec3 centre(static_cast<float>(x) + 0.5f, 0, static_cast<float>(y) + 0.5f);
      if (area && area->PointIsOutsideInvalidArea(TowerBuilder::Footprint(centre))) continue;
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) trial.Set(x + i, y + j, true);
      }
      const double length = WalkLength(search, trial, starts, goal, route, nullptr);
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) trial.Set(x + i, y + j, false);
      }
      if (length > best) {  // ties: the lowest cell
        best = length;
        pick = std::make_pair(x, y);
      }
    }
  }
  if (pick) return pick;
  return PacedBot::Spot(scene, range);
}

}  // namespace gk
