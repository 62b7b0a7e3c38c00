// Level checks: the level controller's, wave spawner's and HUD's requirements of a scene.
#include "game/level/level_check.h"

#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/core/scene.h"
#include "game/battlefield/battlefield_check.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace gk {

namespace {
// Opening of an error message: scene, object and component. CheckLoaded's own texts already name
// their field, so they are appended straight to this; Where adds the field for the checks made
// here.
std::string At(const Scene& scene, const Component& c) {
  return scene.name() + ": object \"" + c.gameObject()->name() + "\", component \"" + c.TypeName() +
         "\", ";
}

std::string Where(const Scene& scene, const Component& c, const std::string& field) {
  return At(scene, c) + "field \"" + field + "\": ";
}

// Returns an empty string when the spawn arc fits the grid. With the tower at x = z = 12, radius
// 10 and the whole circle, x and z reach from 2 to 22, so the grid needs at least 23 cells each
// way.
std::string CheckSpawnCircle(const Scene& scene, const EnemyFactory& factory,
                             const MainTower& tower) {
  const GraphBuilder* grid = scene.FindObjectOfType<GraphBuilder>();
  if (!grid) return scene.name() + ": the level has no GraphBuilder (its grid)";
  const int width = GraphBuilder::ClampSize(grid->gridSize.x);
  const int height = GraphBuilder::ClampSize(grid->gridSize.y);
  const glm::vec3 c = tower.transform().position();
  const float r = factory.respDistance;
  // The arc's extreme points must fall into cells of the grid: its two ends and the points of
  // the circle's four extremes that lie on it.
  const auto onGrid = [&](float degrees) {
    const float theta = glm::radians(degrees);
    const int x = RoundToCell(c.x + r * std::cos(theta)),
              z = RoundToCell(c.z + r * std::sin(theta));
    return x >= 0 && x <= width - 1 && z >= 0 && z <= height - 1;
  };
  // The arc excludes its upper end, so the last degree that can be drawn is one less: 359 for the
  // default arc.
  const float from = factory.spawnArc.x, to = factory.spawnArc.y - 1;  // whole degrees drawn
  bool inside = onGrid(from) && onGrid(to);
  // Between multiples of 90 degrees x and z each run one way, so testing these and the two ends
  // covers the arc. For an arc of 45 to 200 the loop tests 90 and 180.
  for (float d = std::ceil(from / 90) * 90; d <= to; d += 90) inside = inside && onGrid(d);
  if (!inside) {
    return Where(scene, factory, "respDistance") + "the spawn circle of radius " +
           std::to_string(r) + " around the main tower leaves the " + std::to_string(width) +
           " x " + std::to_string(height) + " grid";
  }
  return {};
}
}  // namespace

// Returns the first problem found, or an empty string. The order matters: each reference is tested
// before a later check reads through it, and the battlefield's own check comes last.
std::string CheckLevel(const Scene& scene) {
  const GameManager* gm = scene.FindObjectOfType<GameManager>();
  if (!gm) return {};  // not a level
  if (!scene.FindObjectOfType<UIController>())
    return scene.name() + ": the level has no UIController (its HUD)";
  if (std::string e = gm->CheckLoaded(); !e.empty()) return At(scene, *gm) + e;
  if (!gm->data) return Where(scene, *gm, "data") + "expected the level's LevelData (its record)";
  if (!gm->enemyFactory)
    return Where(scene, *gm, "enemyFactory") + "expected the level's EnemyFactory";
  const EnemyFactory& factory = *gm->enemyFactory;
  if (std::string e = factory.CheckLoaded(); !e.empty()) return At(scene, factory) + e;
  const MainTower* tower = factory.target ? factory.target->GetComponent<MainTower>() : nullptr;
  if (!tower) return Where(scene, factory, "target") + "expected the object carrying the MainTower";
  // Written as a negation so that a NaN health is refused too.
  if (!(tower->health > 0))
    return Where(scene, *tower, "health") + "expected a starting health above 0";
  // Enemies spawn around the factory's target while the victory's stars come from mainTower's
  // health, so both must be the same tower.
  if (gm->mainTower.get() != tower) {
    return Where(scene, *gm, "mainTower") + "expected the MainTower that the EnemyFactory targets";
  }
  if (std::string e = CheckSpawnCircle(scene, factory, *tower); !e.empty()) return e;
  return CheckBattlefield(scene);
}

// Wraps a scene source so that a level failing CheckLevel comes back as a null scene with the
// error text. Scenes without a GameManager pass unchanged.
SceneSource CheckedLevelSource(SceneSource inner) {
  return [inner = std::move(inner)](Context& context, const std::string& name, int index) {
    SceneBuild built = inner(context, name, index);
    // A build that already failed keeps its own error.
    if (!built.scene) return built;
    if (std::string error = CheckLevel(*built.scene); !error.empty())
      return SceneBuild{nullptr, error};
    return built;
  };
}

}  // namespace gk
