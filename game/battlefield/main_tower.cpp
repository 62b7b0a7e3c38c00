// The main tower: health, defeat, and the route-still-open check.
#include "game/battlefield/main_tower.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace gk {

MainTower::MainTower(const MainTower& other)
    : Component(other), GM(other.GM), health(other.health), offset(other.offset),
      healthBar(other.healthBar), start(other.start), end(other.end),
      healthSlider(other.healthSlider), startHealth(other.startHealth),
      obstacleMap(other.obstacleMap), path(other.path) {}
void MainTower::Reflect(FieldVisitor& v) {
  GK_FIELD(v, GM);
  GK_FIELD(v, health);
  GK_FIELD(v, offset);
  GK_FIELD(v, healthBar);
  GK_FIELD(v, start);
  GK_FIELD(v, end);
}
void MainTower::Awake() { current = this; }
void MainTower::Start() {}
void MainTower::Update() {}
void MainTower::OnDestroy() {
  if (current.get() == this) current = nullptr;
}
void MainTower::TakeDamage(float damage) { health -= damage; }
float MainTower::HealthPercent() const { return startHealth > 0 ? health * 100 / startHealth : 0; }
void MainTower::SetObstacleMap(const BoolGrid& map) { obstacleMap = map; }
void MainTower::SetObstacles(const std::vector<Point>&) {}
std::vector<Node> MainTower::GetNeighboors(int i, int j, BoolGrid& visitedMap) const {
  return ListNeighboors(obstacleMap, i, j, visitedMap);
}
bool MainTower::BestFirstSearch(const Node& root, const Node& goal) {
  return search_.Search(obstacleMap, root, goal);
}
bool MainTower::IsWayOut() { return false; }
void MainTower::CallGameOver() {}

}  // namespace gk
