// The main tower: health, defeat, and the route-still-open check.
#include "game/battlefield/main_tower.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/battlefield/graph_builder.h"
#include "game/level/game_manager.h"
#include "game/level/sound_cues.h"

namespace gk {

// search_ is left out of the list and starts empty: RouteSearch keeps pointers into its own lists,
// and copied ones would point into the other tower's memory. A new field has to be added here by
// hand.
MainTower::MainTower(const MainTower& other)
    : Component(other),
      GM(other.GM),
      health(other.health),
      offset(other.offset),
      healthBar(other.healthBar),
      start(other.start),
      end(other.end),
      healthSlider(other.healthSlider),
      startHealth(other.startHealth),
      obstacleMap(other.obstacleMap),
      path(other.path) {}

void MainTower::Reflect(FieldVisitor& v) {
  GK_FIELD(v, GM);
  GK_FIELD(v, health);
  GK_FIELD(v, offset);
  GK_FIELD(v, healthBar);
  GK_FIELD(v, start);
  GK_FIELD(v, end);
}

void MainTower::Awake() { current = this; }

void MainTower::Start() {
  // Taken before any bar setup, so HealthPercent has its divisor: a start of 80 and damage of 20
  // give 60 * 100 / 80 = 75.
  startHealth = health;
  if (healthBar) healthSlider = healthBar->gameObject()->GetComponent<Slider>();
  if (healthSlider) {
    healthSlider->SetMaxValue(health);
    healthSlider->SetValue(health);
  }
}

void MainTower::Update() {
  // The offset is added in world axes, so turning the tower does not swing the bar around it.
  if (healthBar) healthBar->gameObject()->transform().SetPosition(transform().position() + offset);
}

void MainTower::OnDestroy() {
  // A tower that woke later may have replaced this one; its entry must stay.
  if (current.get() == this) current = nullptr;
}

void MainTower::TakeDamage(float damage) {
  health -= damage;
  SoundCues::Play(SoundCues::Cue::kKeepHit);
  if (healthSlider) healthSlider->SetValue(healthSlider->value() - damage);
  // Every blow at or below zero health reports the defeat again, and GameOver runs each time
  // (it stops time and shows the defeat panel again; only its sound is kept to the first).
  if (health <= 0) CallGameOver();
}

float MainTower::HealthPercent() const { return health * 100 / startHealth; }

void MainTower::SetObstacleMap(const BoolGrid& map) {
  // Assignment into a map of the same size reuses its storage: a drag copies, never allocates.
  obstacleMap = map;
}

void MainTower::SetObstacles(const std::vector<Point>& points) {
  for (const Point& p : points) {
    // Cells off the grid are skipped one by one and the rest still marked, unlike
    // ObstacleController::SetObstacles, which stops at the first.
    if (obstacleMap.Contains(p.x(), p.y())) obstacleMap.Set(p.x(), p.y(), true);
  }
}

std::vector<Node> MainTower::GetNeighboors(int i, int j, BoolGrid& visitedMap) const {
  return ListNeighboors(obstacleMap, i, j, visitedMap);
}

bool MainTower::BestFirstSearch(const Node& root, const Node& goal) {
  const bool found = search_.Search(obstacleMap, root, goal);
  // Restore empties path first, so a failed search leaves it empty.
  search_.Restore(path);
  return found;
}

bool MainTower::IsWayOut() {
  // A missing end counts as a closed route.
  if (!start || !end) return false;
  const Node root(start->transform().position());
  const Node goal(end->transform().position());
  return BestFirstSearch(root, goal);
}

void MainTower::CallGameOver() {
  auto* manager = dynamic_cast<GameManager*>(GM.get());
  // Also taken when GM holds some other kind of component.
  if (!manager) manager = GameManager::current.get();
  if (manager) manager->GameOver();
}

std::optional<Rect> MainTower::BarOnScreen(const Camera& camera, glm::vec2 screen) {
  const MainTower* keep = current.get();
  if (!keep || !keep->healthBar) return std::nullopt;
  const RectTransform& bar = *keep->healthBar;
  const auto* canvas = bar.GetComponent<Canvas>();
  const glm::vec3 p = camera.WorldToScreenPoint(bar.transform().position());
  // A depth of zero or less means the bar is not in front of the camera.
  if (!canvas || p.z <= 0) return std::nullopt;
  const float s = canvas->ScaleFor(screen);
  const glm::vec2 size = bar.sizeDelta * s;
  // With scale 2, sizeDelta 100 x 20, a centred pivot and no anchored shift, the corner lies 100
  // left of and 20 below the projected point.
  return Rect{glm::vec2(p) + bar.anchoredPosition * s - bar.pivot * size, size};
}

}  // namespace gk
