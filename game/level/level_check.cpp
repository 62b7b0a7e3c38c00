// Level checks: the level controller's, wave spawner's and HUD's requirements of a scene.
#include "game/level/level_check.h"

#include <cmath>

#include "engine/core/scene.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/path_finder.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace gk {

namespace {
std::string Where(const Scene& scene, const Component& c, const std::string& field) {
  return scene.name() + ": object \"" + c.gameObject()->name() + "\", component \"" + c.TypeName() +
         "\", field \"" + field + "\": ";
}

std::string CheckWaves(const Scene& scene, const EnemyFactory& factory) {
  if (factory.waves.empty())
    return Where(scene, factory, "waves") + "a level needs at least one wave";
  for (std::size_t w = 0; w < factory.waves.size(); ++w) {
    const Wave& wave = factory.waves[w];
    const std::string at = "waves[" + std::to_string(w) + "]";
    if (!(wave.relaxPeriod >= 0))
      return Where(scene, factory, at + ".relaxPeriod") + "expected 0 or more seconds";
    for (std::size_t g = 0; g < wave.enemyList.size(); ++g) {
      const EnemyWave& group = wave.enemyList[g];
      const std::string field = at + ".enemyList[" + std::to_string(g) + "]";
      if (!(group.timeBetween >= 0)) {
        return Where(scene, factory, field + ".timeBetween") + "expected 0 or more seconds";
      }
      if (!group.enemy)
        return Where(scene, factory, field + ".enemy") + "expected an enemy template";
      const GameObject& root = *group.enemy.root;
      if (!root.GetComponent<Enemy>() || !root.GetComponent<PathFinder>()) {
        return Where(scene, factory, field + ".enemy") + "template \"" + group.enemy.name +
               "\" needs an Enemy and a PathFinder on its root";
      }
    }
  }
  return {};
}

std::string CheckSpawnCircle(const Scene& scene, const EnemyFactory& factory,
                             const MainTower& tower) {
  const GraphBuilder* grid = scene.FindObjectOfType<GraphBuilder>();
  if (!grid) return scene.name() + ": the level has no GraphBuilder (its grid)";
  const int width = GraphBuilder::ClampSize(grid->gridSize.x);
  const int height = GraphBuilder::ClampSize(grid->gridSize.y);
  const glm::vec3 c = tower.transform().position();
  const float r = factory.respDistance;
  if (!(r >= 0)) return Where(scene, factory, "respDistance") + "expected 0 or more";
  // The circle's extreme points must fall into cells of the grid.
  const bool inside = RoundToCell(c.x - r) >= 0 && RoundToCell(c.x + r) <= width - 1 &&
                      RoundToCell(c.z - r) >= 0 && RoundToCell(c.z + r) <= height - 1;
  if (!inside) {
    return Where(scene, factory, "respDistance") + "the spawn circle of radius " +
           std::to_string(r) + " around the main tower leaves the " + std::to_string(width) +
           " x " + std::to_string(height) + " grid";
  }
  return {};
}
}  // namespace

std::string CheckLevel(const Scene& scene) {
  const GameManager* gm = scene.FindObjectOfType<GameManager>();
  if (!gm) return {};  // not a level
  if (!scene.FindObjectOfType<UIController>())
    return scene.name() + ": the level has no UIController (its HUD)";
  if (!gm->data) return Where(scene, *gm, "data") + "expected the level's LevelData (its record)";
  if (!gm->enemyFactory)
    return Where(scene, *gm, "enemyFactory") + "expected the level's EnemyFactory";
  const EnemyFactory& factory = *gm->enemyFactory;
  if (std::string e = CheckWaves(scene, factory); !e.empty()) return e;
  const MainTower* tower = factory.target ? factory.target->GetComponent<MainTower>() : nullptr;
  if (!tower) return Where(scene, factory, "target") + "expected the object carrying the MainTower";
  if (!(tower->health > 0))
    return Where(scene, *tower, "health") + "expected a starting health above 0";
  if (gm->mainTower.get() != tower) {
    return Where(scene, *gm, "mainTower") + "expected the MainTower that the EnemyFactory targets";
  }
  return CheckSpawnCircle(scene, factory, *tower);
}

SceneSource CheckedLevelSource(SceneSource inner) {
  return [inner = std::move(inner)](Context& context, const std::string& name, int index) {
    SceneBuild built = inner(context, name, index);
    if (!built.scene) return built;
    if (std::string error = CheckLevel(*built.scene); !error.empty())
      return SceneBuild{nullptr, error};
    return built;
  };
}

}  // namespace gk
