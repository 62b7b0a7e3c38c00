// The building tool: drag, placement test, drop, selection, upgrade and removal.
#include "game/battlefield/tower_builder.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "game/battlefield/battle_camera_lock.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/builder_pointer.h"
#include "game/battlefield/graph_builder.h"
#include "game/battlefield/main_tower.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/enemies/enemy.h"
#include "game/level/enemy_factory.h"
#include "game/level/game_manager.h"
#include "game/level/sign_palette.h"
#include "game/level/level_events.h"
#include "game/level/ui_controller.h"

namespace gk {

namespace {

// The pointer as the engine reports it: Input for the button and the position (the first touch
// on a touch screen), the scene's EventSystem for the user interface, the main camera's ray.
class EnginePointer final : public BuilderPointer {
 public:
  EnginePointer(Scene& scene, bool touch) : scene_(&scene), touch_(touch) {}

  [[nodiscard]] bool PrimaryButtonDown() const override {
    const Input* input = scene_->context().Find<Input>();
    return input && input->GetMouseButtonDown(0);
  }
  [[nodiscard]] int FirstTouchId() const override {
    const Input* input = scene_->context().Find<Input>();
    return input && input->touchCount() > 0 ? input->GetTouch(0).fingerId : 0;
  }
  [[nodiscard]] bool IsPointerOverUI(int pointerId) const override {
    return scene_->Service<EventSystem>().IsPointerOverGameObject(pointerId);
  }
  [[nodiscard]] bool PointerRay(Ray& ray) const override {
    const Input* input = scene_->context().Find<Input>();
    Camera* camera = Camera::main(*scene_);
    if (!input || !camera) return false;
    const glm::vec2 screen =
        touch_ && input->touchCount() > 0 ? input->GetTouch(0).position : input->mousePosition();
    ray = camera->ScreenPointToRay(screen);
    return true;
  }

 private:
  Scene* scene_;  // the tool's scene
  bool touch_;    // touch control: the first touch is the pointer
};

// int(v) of the footprint rule: cut towards zero, kept within int's range (NaN gives 0).
int TruncateToInt(float value) {
  if (!(value == value)) return 0;
  if (value >= 2147483520.0f) return 2147483520;
  if (value <= -2147483520.0f) return -2147483520;
  return static_cast<int>(value);
}

// The placement tool's component on a tower object (or on one of its children).
Component* TowerComponentOf(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (dynamic_cast<BuildableTower*>(c.get()) && !c->destroyed()) return c.get();
  }
  return nullptr;
}

}  // namespace

void TowerBuilder::Reflect(FieldVisitor& v) {
  GK_FIELD(v, GM);
  GK_FIELD(v, UIController);
  GK_FIELD(v, aColor);
  GK_FIELD(v, bColor);
  Visit(v, "rectMaterial", rectMaterialName);
  GK_FIELD(v, rect);
  GK_FIELD(v, restrictedArea);
}

void TowerBuilder::Awake() {
  current = this;
  enginePointer_.reset();
  // The indicator's renderer names the same shared material, so setting its colour shows.
  if (!rectMaterial && !rectMaterialName.empty())
    rectMaterial = &MaterialLibrary::Of(context()).Acquire(rectMaterialName, bColor);
}

const char* TowerBuilder::RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::kCoins:
      return "coins";
    case Refusal::kOccupied:
      return "occupied";
    case Refusal::kOutside:
      return "outside";
    case Refusal::kBlocks:
      return "blocks";
    case Refusal::kNone:
      break;
  }
  return "";
}

const char* TowerBuilder::RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::kCoins:
      return "Not enough coins";
    case Refusal::kOccupied:
      return "The cells are taken";
    case Refusal::kOutside:
      return "Outside the building area";
    case Refusal::kBlocks:
      return "It would close the way";
    case Refusal::kNone:
      break;
  }
  return "";
}

const BuilderPointer* TowerBuilder::Pointer() {
  if (pointer) return pointer;
  if (!enginePointer_) {
    const BattleCameraLock* camera = CameraLock();
    enginePointer_ = std::make_shared<EnginePointer>(scene(), camera && camera->Android());
  }
  return enginePointer_.get();
}

void TowerBuilder::OnDestroy() {
  if (current.get() == this) current = nullptr;
}

void TowerBuilder::Update() {
  if (isPressed) {
    // The level ended under a drag: the tower being carried goes, nothing is paid or placed.
    const auto* manager = dynamic_cast<const GameManager*>(GM.get());
    if (!manager) manager = GameManager::current.get();
    if (manager && manager->IsOver()) CancelDrag();
  }
  const BuilderPointer* p = Pointer();
  if (p->PrimaryButtonDown()) Raycasting();
  if (!isPressed) return;
  Drag();
}

glm::vec4 TowerBuilder::FillColor(bool accepted) const {
  const SignPalette& palette = SignPalette::Of(context());
  const SignColors& c = palette.colors();
  return accepted ? palette.Pick(aColor, c.acceptedFill) : palette.Pick(bColor, c.refusedFill);
}

void TowerBuilder::Drag() {
  if (!CastGroundRay()) return;  // the pointer shows no ground: prevPoint stays
  newPoint = glm::vec3(RoundToHalf(hit.point.x), 0.0f, RoundToHalf(hit.point.z));
  // A drag's first centre always moves the copy and tests, whatever an earlier drag left.
  if (!hasCentre_ || newPoint != prevPoint) {
    hasCentre_ = true;
    // The test copies the map and searches a whole route: only when the centre moves.
    if (curSelectedTower) curSelectedTower->gameObject()->transform().SetPosition(newPoint);
    if (rect) rect->transform().SetPosition(newPoint);
    lastCheck_ = IntersectionCheck();
    if (rectMaterial) rectMaterial->SetColor(FillColor(lastCheck_));
  } else if (EnemyInFootprint() != enemyInFootprint_) {
    // The centre rests but an enemy walked onto its cells or off them: the indicator says so.
    lastCheck_ = IntersectionCheck();
    if (rectMaterial) rectMaterial->SetColor(FillColor(lastCheck_));
  }
  prevPoint = newPoint;
}

bool TowerBuilder::CastPointerRay() {
  const BuilderPointer* p = Pointer();
  if (!p || !p->PointerRay(ray)) return false;
  DebugDraw::Of(context()).DrawRay(ray.origin, glm::normalize(ray.direction) * 1000.0f,
                                   glm::vec4(0, 1, 0, 1));
  return scene().Service<PhysicsWorld>().Raycast(ray, hit);
}

bool TowerBuilder::CastGroundRay() {
  const BuilderPointer* p = Pointer();
  if (!p || !p->PointerRay(ray)) return false;
  DebugDraw::Of(context()).DrawRay(ray.origin, glm::normalize(ray.direction) * 1000.0f,
                                   glm::vec4(0, 1, 0, 1));
  // The grid's plane y = 0, not the first collider: a tower's top or an enemy between the
  // camera and the cell the pointer shows would otherwise take the drop onto its own cell.
  const float along = -ray.origin.y / ray.direction.y;
  if (!(ray.direction.y < 0) || !(along >= 0) || !std::isfinite(along)) return false;
  hit = RaycastHit{};
  hit.point = ray.origin + ray.direction * along;
  hit.point.y = 0;
  hit.normal = glm::vec3(0, 1, 0);
  hit.distance = along * glm::length(ray.direction);
  return true;
}

void TowerBuilder::Raycasting() {
  // During a drag a press (a second finger, the click that drops) selects nothing.
  if (isPressed) return;
  const BattleCameraLock* camera = CameraLock();
  int pointerId = 0;
  if (camera && camera->PC()) {
    pointerId = EventSystem::kMousePointerId;
  } else if (camera && camera->Android()) {
    pointerId = Pointer()->FirstTouchId();
  }
  if (Pointer()->IsPointerOverUI(pointerId)) return;
  if (!CastPointerRay()) return;
  GameObject* object = hit.gameObject();
  auto* hud = dynamic_cast<gk::UIController*>(UIController.get());
  if (!hud) hud = gk::UIController::current.get();
  if (object && object->CompareTag("Tower")) {
    curSelectedTower = TowerComponentOf(*object);
    if (hud) hud->ShowEditPanel(object->transform().position());
    return;
  }
  if (hud) hud->HideEditPanel();
}

float TowerBuilder::RoundToHalf(float value) { return value - std::fmod(value, 1.0f) + 0.5f; }

void TowerBuilder::PointerDown(const Prefab& tower) {
  if (!tower.root || isPressed) return;  // one drag at a time
  const Component* model = TowerComponentOf(*tower.root);
  const auto* price = dynamic_cast<const BuildableTower*>(model);
  if (!price) return;
  if (Coins() < price->BuildCost()) {
    refusal_ = Refusal::kCoins;
    return;
  }
  // A new drag closes the edit panel: its buttons would act on the dragged copy.
  HideEditPanel();
  if (BattleCameraLock* camera = CameraLock()) camera->BlockMovement();
  // A clean start: nothing of an earlier drag decides where this one stands.
  prevPoint = newPoint = glm::vec3(0);
  hasCentre_ = false;
  lastCheck_ = false;
  refusal_ = Refusal::kNone;
  preview_.clear();
  TakeRouteBefore();
  dragged_ = tower;
  CreateTower(tower);
  if (curSelectedTower) SetLayers(*curSelectedTower->gameObject(), kDragLayer, kDragChildLayer);
  isPressed = true;
  if (rect) {
    if (curSelectedTower) rect->transform().SetPosition(curSelectedTower->transform().position());
    rect->SetActive(true);
  }
  if (rectMaterial) rectMaterial->SetColor(FillColor(false));  // untested yet
}

void TowerBuilder::CreateTower(const Prefab& tower) {
  // Spawned where the latest ray hit (unsnapped); the first moved frame snaps it.
  GameObject* copy = Instantiate(tower, hit.point, glm::quat(1, 0, 0, 0));
  curSelectedTower = copy ? TowerComponentOf(*copy) : nullptr;
}

void TowerBuilder::PointerUp() {
  if (isPressed) {
    isPressed = false;
    ++drops_;
    if (curSelectedTower) SetLayers(*curSelectedTower->gameObject(), kPlacedLayer, kPlacedLayer);
    if (rect) rect->SetActive(false);
    PutTower();
  }
  if (BattleCameraLock* camera = CameraLock()) camera->UnblockMovement();
}

void TowerBuilder::CancelDrag() {
  if (isPressed) {
    isPressed = false;
    if (rect) rect->SetActive(false);
    if (curSelectedTower) Destroy(curSelectedTower->gameObject());
  }
  if (BattleCameraLock* camera = CameraLock()) camera->UnblockMovement();
}

void TowerBuilder::PutTower() {
  BuildableTower* tower = SelectedTower();
  if (!tower) return;
  // A drag that never reached the field has no centre of its own to stand on.
  if (!hasCentre_) refusal_ = Refusal::kOutside;
  if (!hasCentre_ || !IntersectionCheck()) {
    const glm::vec3 at = curSelectedTower->transform().position();
    Destroy(curSelectedTower->gameObject());
    // The refused drop says why, where it was let go.
    auto* hud = dynamic_cast<gk::UIController*>(UIController.get());
    if (!hud) hud = gk::UIController::current.get();
    if (hud) hud->RefusalMessage(RefusalText(refusal_), at);
    return;
  }
  tower->SetOccupiedPoints(occupiedPoints);
  tower->Stand();
  ObstacleController::SetObstacles(occupiedPoints);
  ChangeCoins(-tower->BuildCost());
  Spent(*tower, tower->BuildCost());
  Remember(curSelectedTower.get(), dragged_, {}, tower->BuildCost());
}

std::vector<Point> TowerBuilder::Footprint(const glm::vec3& centre) {
  const float x = centre.x;
  const float z = centre.z;
  return {{TruncateToInt(x + 0.5f), TruncateToInt(z + 0.5f)},
          {TruncateToInt(x + 0.5f), TruncateToInt(z - 0.5f)},
          {TruncateToInt(x - 0.5f), TruncateToInt(z + 0.5f)},
          {TruncateToInt(x - 0.5f), TruncateToInt(z - 0.5f)}};
}

bool TowerBuilder::IntersectionCheck() {
  ++checks_;
  preview_.clear();
  occupiedPoints = Footprint(newPoint);
  MainTower* base = MainTower::current.get();
  // The check's private map is prepared first, whatever the local tests say.
  if (base) {
    base->SetObstacleMap(GraphBuilder::obstaclesMap);
    base->SetObstacles(occupiedPoints);
  }
  refusal_ = Refusal::kOccupied;
  for (const Point& p : occupiedPoints) {
    if (ObstacleController::GetObstacle(p)) return false;
  }
  // An enemy whose cell the tower would cover would walk out through the tower's side.
  enemyInFootprint_ = EnemyInFootprint();
  if (enemyInFootprint_) return false;
  // Without a building rectangle nothing may be built.
  refusal_ = Refusal::kOutside;
  if (!restrictedArea || restrictedArea->PointIsOutsideInvalidArea(occupiedPoints)) return false;
  refusal_ = Refusal::kBlocks;
  if (!base || !base->IsWayOut()) return false;
  // The check's own route is the preview: the enemies walk it thinned to its turning cells.
  // Taken before the enemies' test, whose searches reuse the check's memory.
  preview_ = base->path;
  if (!EnemiesKeepRoutes(*base)) {
    preview_.clear();
    return false;
  }
  refusal_ = Refusal::kNone;
  ThinRoute(preview_);
  return true;
}

bool TowerBuilder::EnemyInFootprint() const {
  const GameManager* manager = GameManager::current.get();
  if (!manager) return false;
  for (const Enemy* enemy : manager->enemies) {
    if (!enemy || enemy->destroyed() || enemy->gone()) continue;
    const Node cell(enemy->transform().position());
    for (const Point& p : occupiedPoints) {
      if (p == cell) return true;
    }
  }
  return false;
}

bool TowerBuilder::MaySplit(MainTower& base, const std::vector<Node>& starts) const {
  const int x0 = occupiedPoints.back().x() - 1;  // the ring's lowest corner
  const int y0 = occupiedPoints.back().y() - 1;
  const BoolGrid& map = GraphBuilder::obstaclesMap;
  auto freeAt = [&](int x, int y) { return map.Contains(x, y) && !map.Get(x, y); };
  // A start that is not a free cell itself enters by its neighbours, which the footprint
  // may be: one on or inside the ring is tested in full.
  for (const Node& start : starts) {
    const bool near =
        start.x() >= x0 && start.x() <= x0 + 3 && start.y() >= y0 && start.y() <= y0 + 3;
    if (near && !freeAt(start.x(), start.y())) return true;
  }
  // The ring of twelve cells round the footprint, in order round it. A way through the
  // footprint enters and leaves by ring cells; when the free ones make one unbroken run, or
  // the runs still meet round the tower, the way can go round instead, and the tower parts no
  // two cells that were joined.
  constexpr int kRingX[12] = {0, 1, 2, 3, 3, 3, 3, 2, 1, 0, 0, 0};
  constexpr int kRingY[12] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 2, 1};
  Node runs[6];  // the first cell of each run of free cells (at most six round twelve)
  int count = 0;
  for (int k = 0; k < 12; ++k) {
    const int before = (k + 11) % 12;
    const int x = x0 + kRingX[k];
    const int y = y0 + kRingY[k];
    if (freeAt(x, y) && !freeAt(x0 + kRingX[before], y0 + kRingY[before])) runs[count++] = {x, y};
  }
  // Short searches on the check's map, which holds the tower: round a tower they meet soon.
  for (int k = 1; k < count; ++k) {
    if (!base.BestFirstSearch(runs[k], runs[0])) return true;
  }
  return false;
}

bool TowerBuilder::EnemiesKeepRoutes(MainTower& base) {
  const GameManager* manager = GameManager::current.get();
  if (!manager) return true;
  // Every enemy walking a route keeps one; an enemy with none already is not this tower's doing.
  starts_.clear();
  goals_.clear();
  for (const Enemy* enemy : manager->enemies) {
    if (!enemy || enemy->destroyed() || enemy->gone() || enemy->pathList.empty()) continue;
    const GameObject* target = enemy->GetTarget();
    if (!target) continue;
    starts_.emplace_back(enemy->transform().position());
    goals_.emplace_back(target->transform().position());
  }
  if (starts_.empty() || !MaySplit(base, starts_)) return true;
  // The enemies share one goal, the main tower; any other is flooded on its own.
  while (!starts_.empty()) {
    const Node goal = goals_.front();
    std::vector<Node>& same = sameGoal_;
    same.clear();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < starts_.size(); ++k) {
      if (goals_[k] == goal) {
        same.push_back(starts_[k]);
      } else {
        starts_[kept] = starts_[k];
        goals_[kept++] = goals_[k];
      }
    }
    starts_.resize(kept);
    goals_.resize(kept);
    if (!reach_.AllReach(base.obstacleMap, same, goal)) return false;
  }
  return true;
}

void TowerBuilder::TakeRouteBefore() {
  routeBefore_.clear();
  MainTower* base = MainTower::current.get();
  if (!base) return;
  base->SetObstacleMap(GraphBuilder::obstaclesMap);
  if (base->IsWayOut()) {
    routeBefore_ = base->path;
    ThinRoute(routeBefore_);
  }
}

bool TowerBuilder::EditsAllowed() const {
  if (isPressed) return false;
  const auto* manager = dynamic_cast<const GameManager*>(GM.get());
  if (!manager) manager = GameManager::current.get();
  return !manager || (!manager->IsPaused() && !manager->IsOver());
}

void TowerBuilder::RemoveTower() {
  BuildableTower* tower = SelectedTower();
  if (!tower || !EditsAllowed()) return;
  const int refund = tower->RemoveCost();
  // Paid only for a removal that happened: a second press in the frame finds it gone.
  if (tower->Remove()) ChangeCoins(refund);
  HideEditPanel();
}

void TowerBuilder::UpgradeTower() {
  BuildableTower* tower = SelectedTower();
  if (!tower || !EditsAllowed()) return;
  const int cost = tower->UpgradeCost();  // the old tower's price, read before it goes
  Component* old = curSelectedTower.get();
  const Prefab level = gk::UIController::NextLevelOf(*old);
  if (tower->Upgrade()) {
    ChangeCoins(-cost);
    Spent(*tower, cost);
    if (Component* next = tower->Replacement()) RememberUpgrade(old, next, level, cost);
  }
  HideEditPanel();
}

void TowerBuilder::RememberUpgrade(Component* old, Component* next, const Prefab& level, int paid) {
  const Done* made = nullptr;
  for (const Done& d : done_) {
    if (d.tower.get() == old) made = &d;
  }
  // A tower the level stood up itself has no template to go back to.
  if (!made) return;
  const Prefab before = made->made;
  Follow(old, next);
  Remember(next, level, before, paid);
}

bool TowerBuilder::UpgradeToBranch(int branch) {
  BuildableTower* tower = SelectedTower();
  if (!tower || !EditsAllowed() || branch < 0 || branch >= tower->BranchCount()) return false;
  const int cost = tower->BranchCost(branch);
  const Prefab level = tower->BranchTemplate(branch);
  if (Coins() < cost) return false;
  Component* old = curSelectedTower.get();
  Component* next = tower->ReplaceWith(level);
  if (!next) return false;
  ChangeCoins(-cost);
  Spent(*tower, cost);
  RememberUpgrade(old, next, level, cost);
  HideEditPanel();
  return true;
}

bool TowerBuilder::UndoTime() const {
  const EnemyFactory* factory = EnemyFactory::current.get();
  return !factory || !factory->spawnedAny();
}

const TowerBuilder::Done* TowerBuilder::LatestUndo() const {
  for (auto d = done_.rbegin(); d != done_.rend(); ++d) {
    const Component* tower = d->tower.get();
    if (tower && !tower->destroyed() && !tower->gameObject()->destroyed()) return &*d;
  }
  return nullptr;
}

void TowerBuilder::Remember(Component* tower, const Prefab& made, const Prefab& before, int paid) {
  if (!UndoTime()) {
    done_.clear();
    return;
  }
  done_.push_back({tower, made, before, paid});
}

void TowerBuilder::Follow(const Component* from, Component* to) {
  for (Done& d : done_) {
    if (d.tower.get() == from) d.tower = to;
  }
}

bool TowerBuilder::CanUndo() const { return UndoTime() && LatestUndo(); }

int TowerBuilder::UndoRefund() const { return CanUndo() ? LatestUndo()->paid : 0; }

bool TowerBuilder::Undo() {
  if (!UndoTime()) done_.clear();
  if (!EditsAllowed() || !CanUndo()) return false;
  const Done* latest = LatestUndo();
  const Done entry = *latest;
  done_.erase(done_.begin() + (latest - done_.data()), done_.end());
  Component* component = entry.tower.get();
  auto* tower = dynamic_cast<BuildableTower*>(component);
  if (!tower) return false;
  const glm::vec3 at = component->transform().position();
  const int x = static_cast<int>(std::floor(at.x));
  const int y = static_cast<int>(std::floor(at.z));
  std::string now;
  if (entry.before) {
    Component* back = tower->ReplaceWith(entry.before);
    if (!back) return false;
    Follow(component, back);
    now = entry.before.name;
  } else if (!tower->Remove()) {
    return false;
  }
  if (curSelectedTower.get() == component) HideEditPanel();
  ChangeCoins(entry.paid);
  auto* manager = dynamic_cast<GameManager*>(GM.get());
  if (!manager) manager = GameManager::current.get();
  if (manager) manager->RecordRefund(*tower, entry.paid);
  if (auto* events = LevelEvents::Of(context()); events && events->onUndo) {
    events->onUndo(x, y, entry.paid, now);
  }
  return true;
}

void TowerBuilder::HideEditPanel() {
  if (auto* hud = dynamic_cast<gk::UIController*>(UIController.get()))
    hud->HideEditPanel();
  else if (gk::UIController::current)
    gk::UIController::current->HideEditPanel();
}

BuildableTower* TowerBuilder::SelectedTower() const {
  return dynamic_cast<BuildableTower*>(curSelectedTower.get());
}

BattleCameraLock* TowerBuilder::CameraLock() const {
  return scene().FindObjectOfType<BattleCameraLock>();
}

void TowerBuilder::Spent(const BuildableTower& tower, int coins) const {
  auto* manager = dynamic_cast<GameManager*>(GM.get());
  if (!manager) manager = GameManager::current.get();
  if (manager) manager->RecordSpend(tower, coins);
}

void TowerBuilder::ChangeCoins(int value) const {
  auto* manager = dynamic_cast<GameManager*>(GM.get());
  if (!manager) manager = GameManager::current.get();
  if (manager) manager->ChangeCoins(value);
}

int TowerBuilder::Coins() const {
  return GameManager::current ? GameManager::current->GetCoins() : 0;
}

void TowerBuilder::SetLayers(GameObject& object, int own, int children) const {
  object.layer = own;
  for (const auto& child : object.children()) child->layer = children;
}

}  // namespace gk
