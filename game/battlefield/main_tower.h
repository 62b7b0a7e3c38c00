// MainTower: the base the player defends. It holds the base's health and its floating health
// bar, ends the level when the health runs out, reports the health percentage for the rating,
// and answers the placement tool's route-still-open check on a private copy of the obstacle map.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/slider.h"
#include "game/battlefield/bool_grid.h"
#include "game/battlefield/node.h"
#include "game/battlefield/route_search.h"

namespace gk {

class Camera;

class MainTower : public Component {
  GK_COMPONENT(MainTower)

  // The level's main tower, published when the component is created.
  static thread_local Ref<MainTower> current;

  Ref<Component> GM;             // the level controller told of defeat (a GameManager)
  float health = 100;            // current health; the editor value is the starting health
  glm::vec3 offset{0, 2, 0};     // where the health bar floats, relative to the tower
  Ref<RectTransform> healthBar;  // the bar; carries the slider
  Ref<GameObject> start;         // where the route-still-open check begins
  Ref<GameObject> end;           // where it must arrive
  Ref<Slider> healthSlider;      // found on healthBar at start
  float startHealth = 0;         // health at start
  BoolGrid obstacleMap;          // the check's private copy of the obstacle map
  std::vector<Node> path;        // the latest successful search's route (inspection)

  MainTower() = default;
  // A copy shares no search memory with its template.
  MainTower(const MainTower& other);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void TakeDamage(float damage);
  [[nodiscard]] float HealthPercent() const;
  // Where the level's health bar shows through `camera` on a screen of that many pixels
  // (origin bottom-left), for the cards and panels to keep off it; none without a bar in view.
  [[nodiscard]] static std::optional<Rect> BarOnScreen(const Camera& camera, glm::vec2 screen);

  // The check's copy becomes a copy of `map`; later changes to either stay apart.
  void SetObstacleMap(const BoolGrid& map);
  // Adds footprint cells to the copy (never to the shared map). Every cell inside the grid is
  // added, the edge rows and columns included, so the check never misses a real blockage.
  void SetObstacles(const std::vector<Point>& points);
  // The neighbour rule over the private copy.
  [[nodiscard]] std::vector<Node> GetNeighboors(int i, int j, BoolGrid& visitedMap) const;
  // The best-first search over the private copy.
  bool BestFirstSearch(const Node& root, const Node& goal);
  // True when a route still leads from `start` to `end` over the private copy.
  [[nodiscard]] bool IsWayOut();

 private:
  // Ends the level through GM (or the level's current controller when GM is not set).
  void CallGameOver();

  RouteSearch search_;  // reused working memory of the checks
};

inline thread_local Ref<MainTower> MainTower::current;

}  // namespace gk
