// Level checks: the level controller's, wave spawner's and HUD's requirements of a scene.
#include "game/level/level_check.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <set>
#include <vector>

#include "engine/core/scene.h"
#include "game/battlefield/battlefield_check.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/battlefield/tower_builder.h"
#include "game/cameras/camera_controller.h"
#include "game/enemies/enemy.h"
#include "game/level/bestiary.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/level_variant.h"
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

// The place of a fault of a component as a whole.
std::string Of(const Scene& scene, const Component& c) {
  return scene.name() + ": object \"" + c.gameObject()->name() + "\", component \"" +
         c.TypeName() + "\": ";
}

std::string Where(const Scene& scene, const Component& c, const std::string& field) {
  return At(scene, c) + "field \"" + field + "\": ";
}

std::string CellText(int x, int z) {
  return "(" + std::to_string(x) + ", " + std::to_string(z) + ")";
}

// The cells blocked when play begins: the obstacle controllers' children and the obstacles
// that start with the level. Index x * height + z.
std::vector<char> StartingObstacles(const Scene& scene, int width, int height) {
  std::vector<char> blocked(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const auto mark = [&](const glm::vec3& at) {
    if (!std::isfinite(at.x) || !std::isfinite(at.z)) return;
    const int x = RoundToCell(at.x), z = RoundToCell(at.z);
    if (x >= 0 && x < width && z >= 0 && z < height)
      blocked[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
              static_cast<std::size_t>(z)] = 1;
  };
  for (const ObstacleController* controller : scene.FindObjectsOfType<ObstacleController>()) {
    if (!controller->isActiveAndEnabled()) continue;
    for (const auto& child : controller->gameObject()->children())
      mark(child->transform().position());
  }
  for (const Obstacle* obstacle : scene.FindObjectsOfType<Obstacle>()) {
    if (obstacle->isActiveAndEnabled()) mark(obstacle->transform().position());
  }
  return blocked;
}

// Every spawn point of `arc` (the level's, or a group's own, named `arcField`) lies on the
// grid, off the main tower's cell, and has a route to it over the obstacles the level starts
// with: an enemy that cannot reach the tower stands where it spawned, and the level could never
// end.
std::string CheckSpawnArc(const Scene& scene, const EnemyFactory& factory, const MainTower& tower,
                          glm::vec2 arc, const std::string& arcField) {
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
  const float from = arc.x, to = arc.y - 1;  // whole degrees drawn
  bool inside = onGrid(from) && onGrid(to);
  for (float d = std::ceil(from / 90) * 90; d <= to; d += 90) inside = inside && onGrid(d);
  if (!inside) {
    return Where(scene, factory, "respDistance") + "the spawn circle of radius " +
           std::to_string(r) + " around the main tower leaves the " + std::to_string(width) +
           " x " + std::to_string(height) + " grid";
  }

  const int tx = RoundToCell(c.x), tz = RoundToCell(c.z);
  if (tx < 0 || tx >= width || tz < 0 || tz >= height) {
    return Where(scene, tower, "position") + "the main tower's cell " + CellText(tx, tz) +
           " lies outside the " + std::to_string(width) + " x " + std::to_string(height) + " grid";
  }
  const std::vector<char> blocked = StartingObstacles(scene, width, height);
  const auto index = [height](int x, int z) {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
           static_cast<std::size_t>(z);
  };
  // The cells from which a route reaches the tower's: the route finder steps diagonally only
  // past two free corners, so those are the free cells joined to it side by side.
  std::vector<char> reached(blocked.size(), 0);
  std::vector<std::pair<int, int>> open;
  if (!blocked[index(tx, tz)]) {
    reached[index(tx, tz)] = 1;
    open.emplace_back(tx, tz);
  }
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (std::size_t k = 0; k < open.size(); ++k) {
    const auto [x, z] = open[k];
    for (const auto& step : kSteps) {
      const int nx = x + step[0], nz = z + step[1];
      if (nx < 0 || nx >= width || nz < 0 || nz >= height) continue;
      if (blocked[index(nx, nz)] || reached[index(nx, nz)]) continue;
      reached[index(nx, nz)] = 1;
      open.emplace_back(nx, nz);
    }
  }
  if (open.size() <= 1) {
    return Where(scene, tower, "position") + "obstacles wall in the main tower's cell " +
           CellText(tx, tz) + ": no enemy could reach it";
  }
  // An enemy may spawn on a blocked cell: it leaves it by a side.
  const auto leads = [&](int x, int z) {
    if (reached[index(x, z)]) return true;
    for (const auto& step : kSteps) {
      const int nx = x + step[0], nz = z + step[1];
      if (nx >= 0 && nx < width && nz >= 0 && nz < height && reached[index(nx, nz)]) return true;
    }
    return false;
  };
  // The points RandomPosition draws: every whole degree of the arc.
  for (int d = static_cast<int>(arc.x); d < static_cast<int>(arc.y); ++d) {
    const float theta = glm::radians(static_cast<float>(d));
    const int x = RoundToCell(c.x + r * std::cos(theta)),
              z = RoundToCell(c.z + r * std::sin(theta));
    if (x == tx && z == tz) {
      return Where(scene, factory, "respDistance") + "a radius of " + std::to_string(r) +
             " spawns enemies on the main tower's own cell " + CellText(tx, tz) + " (at " +
             std::to_string(d) + " degrees)";
    }
    if (!leads(x, z)) {
      return Where(scene, factory, arcField) + "no route leads from the spawn point at " +
             std::to_string(d) + " degrees, cell " + CellText(x, z) +
             ", to the main tower's cell " + CellText(tx, tz) +
             " past the level's obstacles; an enemy spawned there could never arrive";
    }
  }
  return {};
}

// The level's arc, then each different arc a group names for itself.
std::string CheckSpawnCircle(const Scene& scene, const EnemyFactory& factory,
                             const MainTower& tower) {
  if (std::string e = CheckSpawnArc(scene, factory, tower, factory.spawnArc, "spawnArc");
      !e.empty()) {
    return e;
  }
  std::vector<glm::vec2> checked{factory.spawnArc};
  const LevelVariant* variant = scene.FindObjectOfType<LevelVariant>();
  for (const auto& [waves, name] :
       {std::pair{&factory.waves, std::string("waves")},
        std::pair{variant ? &variant->waves : nullptr, std::string("variant's waves")}}) {
    if (!waves) continue;
    for (std::size_t w = 0; w < waves->size(); ++w) {
      const auto& groups = (*waves)[w].enemyList;
      for (std::size_t g = 0; g < groups.size(); ++g) {
        if (!groups[g].ownArc()) continue;
        const glm::vec2 arc = groups[g].spawnArc;
        if (std::find(checked.begin(), checked.end(), arc) != checked.end()) continue;
        checked.push_back(arc);
        const std::string field =
            name + "[" + std::to_string(w) + "].enemyList[" + std::to_string(g) + "].spawnArc";
        if (std::string e = CheckSpawnArc(scene, factory, tower, arc, field); !e.empty()) return e;
      }
    }
  }
  return {};
}
// The components a level holds one of, each publishing itself as the level's `current`: a
// second would take over from the first (a second grid clears the obstacle map, a second
// level controller keeps its own list of enemies that the victory check never reads).
template <class T>
std::string CheckOneOf(const Scene& scene, const char* what) {
  const std::vector<T*> found = scene.FindObjectsOfType<T>();
  if (found.size() < 2) return {};
  return Of(scene, *found[1]) + "a level holds one " + what + ", and object \"" +
         found[0]->gameObject()->name() + "\" holds it already";
}

std::string CheckRoles(const Scene& scene) {
  for (std::string e :
       {CheckOneOf<GameManager>(scene, "GameManager"),
        CheckOneOf<UIController>(scene, "UIController"),
        CheckOneOf<EnemyFactory>(scene, "EnemyFactory"), CheckOneOf<MainTower>(scene, "MainTower"),
        CheckOneOf<GraphBuilder>(scene, "GraphBuilder"),
        CheckOneOf<CameraController>(scene, "CameraController"),
        CheckOneOf<TowerBuilder>(scene, "TowerBuilder"),
        CheckOneOf<LevelVariant>(scene, "LevelVariant")}) {
    if (!e.empty()) return e;
  }
  return {};
}

// The component types that only the level itself may carry (see CheckOneOf).
bool IsLevelRole(const Component& c) {
  return dynamic_cast<const GameManager*>(&c) || dynamic_cast<const UIController*>(&c) ||
         dynamic_cast<const EnemyFactory*>(&c) || dynamic_cast<const MainTower*>(&c) ||
         dynamic_cast<const GraphBuilder*>(&c) || dynamic_cast<const CameraController*>(&c) ||
         dynamic_cast<const TowerBuilder*>(&c);
}

// Gathers the templates a component's fields name, nested records and lists included.
class TemplateFields final : public FieldVisitor {
 public:
  std::vector<Prefab> found;
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, glm::vec2&) override {}
  void Field(const char*, glm::vec3&) override {}
  void Field(const char*, glm::vec4&) override {}
  void Field(const char*, glm::ivec2&) override {}
  void Field(const char*, RefBase&, RefCast) override {}
  void Field(const char*, Prefab& prefab) override {
    if (prefab) found.push_back(prefab);
  }
  void Struct(const char*, Reflectable& value) override { value.Reflect(*this); }
  void List(const char*, ListAccess& list) override {
    for (std::size_t i = 0; i < list.size(); ++i) list.VisitElement(*this, i);
  }
};

// Every template the level may copy while it plays (enemies, towers and their upgrades,
// projectiles, effects, pop-ups), followed from the scene's components through the templates'
// own: none may carry a component of the level's own (a copy would take the level's place),
// and an Enemy stands only on the root of a template that a wave spawns. An enemy that came
// any other way (a tower's, a pop-up's that removes itself) would not leave play as enemies
// do, and the victory check would wait for it for ever.
std::string CheckTemplates(const Scene& scene, const EnemyFactory& factory) {
  std::set<const GameObject*> enemyRoots;
  const auto spawned = [&enemyRoots](const std::vector<Wave>& waves) {
    for (const Wave& wave : waves) {
      for (const EnemyWave& group : wave.enemyList) {
        if (group.enemy) enemyRoots.insert(group.enemy.root);
      }
    }
  };
  spawned(factory.waves);
  // The variant's waves take the level's place when it is played.
  if (const auto* variant = scene.FindObjectOfType<LevelVariant>()) spawned(variant->waves);
  std::vector<Prefab> pending;
  const auto gather = [&pending](Component& c) {
    TemplateFields fields;
    c.Reflect(fields);
    pending.insert(pending.end(), fields.found.begin(), fields.found.end());
  };
  for (Component* c : scene.FindObjectsOfType<Component>()) {
    if (dynamic_cast<const Enemy*>(c)) {
      return Of(scene, *c) +
             "enemies come into a level from its waves; a level file places none of its own";
    }
    // The bestiary reads its kinds' figures and copies only its entry, never an enemy.
    if (const auto* bestiary = dynamic_cast<const Bestiary*>(c)) {
      if (bestiary->entry) pending.push_back(bestiary->entry);
      continue;
    }
    gather(*c);
  }
  std::set<const GameObject*> seen;
  while (!pending.empty()) {
    const Prefab prefab = pending.back();
    pending.pop_back();
    if (!seen.insert(prefab.root).second) continue;
    std::vector<const GameObject*> tree{prefab.root};
    for (std::size_t k = 0; k < tree.size(); ++k) {
      const GameObject& object = *tree[k];
      for (const auto& c : object.components()) {
        const std::string here = scene.name() + ": template \"" + prefab.name + "\", object \"" +
                                 object.name() + "\", component \"" + c->TypeName() + "\": ";
        if (IsLevelRole(*c)) {
          return here + "belongs to the level itself, not to a template it copies in play";
        }
        if (dynamic_cast<const Enemy*>(c.get()) &&
            (k != 0 || enemyRoots.count(prefab.root) == 0)) {
          return here +
                 "an Enemy stands only on the root of a template that a wave's group spawns";
        }
        gather(*c);
      }
      for (const auto& child : object.children()) tree.push_back(child.get());
    }
  }
  return {};
}
}  // namespace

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
  if (!(tower->health > 0))
    return Where(scene, *tower, "health") + "expected a starting health above 0";
  if (gm->mainTower.get() != tower) {
    return Where(scene, *gm, "mainTower") + "expected the MainTower that the EnemyFactory targets";
  }
  if (std::string e = CheckRoles(scene); !e.empty()) return e;
  if (std::string e = CheckTemplates(scene, factory); !e.empty()) return e;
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
