// The building tool: drag, placement test, drop, selection, upgrade and removal.
#include "game/battlefield/tower_builder.h"

namespace gk {

void TowerBuilder::Reflect(FieldVisitor& v) {
  GK_FIELD(v, GM);
  GK_FIELD(v, UIController);
  GK_FIELD(v, aColor);
  GK_FIELD(v, bColor);
  GK_FIELD(v, rect);
  GK_FIELD(v, restrictedArea);
}
void TowerBuilder::Awake() { current = this; }
void TowerBuilder::Update() {}
void TowerBuilder::OnDestroy() {
  if (current.get() == this) current = nullptr;
}
void TowerBuilder::PointerDown(const Prefab&) {}
void TowerBuilder::PointerUp() {}
void TowerBuilder::Raycasting() {}
float TowerBuilder::RoundToHalf(float value) { return value; }
void TowerBuilder::CreateTower(const Prefab&) {}
void TowerBuilder::RemoveTower() {}
void TowerBuilder::UpgradeTower() {}
std::vector<Point> TowerBuilder::Footprint(const glm::vec3&) { return {}; }
bool TowerBuilder::IntersectionCheck() { return false; }
void TowerBuilder::PutTower() {}
void TowerBuilder::Drag() {}
bool TowerBuilder::CastPointerRay() { return false; }
BuildableTower* TowerBuilder::SelectedTower() const { return nullptr; }
BattleCameraLock* TowerBuilder::CameraLock() const { return nullptr; }
void TowerBuilder::ChangeCoins(int) const {}
int TowerBuilder::Coins() const { return 0; }
void TowerBuilder::SetLayers(GameObject&, int, int) const {}

}  // namespace gk
