// TowerBuilder: the player's building tool. A press on a HUD tower button starts dragging a
// copy of that tower, snapped to half-cell centres; each new centre runs the placement test
// (free cells with no enemy on them, inside the building rectangle, a route still open from
// the check start and for every enemy on its way) and colours the indicator;
// the release places the tower (cells blocked, enemies re-routed, price paid) or discards it.
// A press on a placed tower selects it for the HUD's edit panel, which upgrades or removes it.
// Until the level's first enemy spawns, the placements and upgrades made can be taken back,
// the latest first, for all they cost (Undo); after it only the removal's refund holds.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"
#include "game/battlefield/node.h"
#include "game/battlefield/reach_map.h"
#include "game/battlefield/restricted_area.h"

namespace gk {

class BattleCameraLock;
class BuildableTower;
class BuilderPointer;
class GameManager;
class MainTower;
class Material;
class UIController;

class TowerBuilder : public Component {
  GK_COMPONENT(TowerBuilder)

  static constexpr int kDragLayer = 2;       // skipped by the default ray query
  static constexpr int kDragChildLayer = 5;  // the dragged tower's children
  static constexpr int kPlacedLayer = 0;     // everything once dropped

  // Why a tower may not stand (or be bought): the placement test's refusals in the order it
  // tests them, and the coins a tower button found short.
  enum class Refusal { kNone, kCoins, kOccupied, kOutside, kBlocks };
  // "coins", "occupied", "outside", "blocks" (the runner's event lines); "" for kNone.
  [[nodiscard]] static const char* RefusalName(Refusal refusal);
  // What the player reads: "Not enough coins", "The cells are taken", ...
  [[nodiscard]] static const char* RefusalText(Refusal refusal);

  // The level's building tool, published when the component is created.
  static thread_local Ref<TowerBuilder> current;

  Ref<Component> GM;            // the level controller (a GameManager): coin changes
  Ref<Component> UIController;  // the HUD (a UIController): the tower edit panel
  // The indicator's fill where the tower may stand and where it may not, in the standard sign
  // palette (the colour-blind one has its own); its frame is the placement view's.
  glm::vec4 aColor{0, 1, 0, 0.5f};
  glm::vec4 bColor{1, 0, 0, 0.5f};
  Material* rectMaterial = nullptr;    // the indicator's material (shared, not owned)
  std::string rectMaterialName;        // files name it ("rectMaterial"); resolved at Awake
  Ref<GameObject> rect;                // the placement indicator; active during a drag
  bool isPressed = false;              // a drag is in progress
  Ray ray;                             // the latest pointer ray
  RaycastHit hit;                      // the latest ray hit; a drag's has no collider
  Ref<Component> curSelectedTower;     // the dragged or selected tower (a BuildableTower)
  glm::vec3 prevPoint{0};              // the centre of the latest drag frame with a hit
  glm::vec3 newPoint{0};               // the centre of the current frame
  std::vector<Point> occupiedPoints;   // the footprint of the latest placement test
  Ref<RestrictedArea> restrictedArea;  // the building rectangle
  BuilderPointer* pointer = nullptr;   // the pointer; wired by the level (not owned)

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // A HUD tower button's press with its tower template: starts a drag when the coins cover it.
  void PointerDown(const Prefab& tower);
  // The end of that press: drops the dragged tower, and always frees the camera.
  void PointerUp();
  // Gives the drag up: the copy goes, nothing is placed or charged, the camera is freed. A
  // drag still open when the level ends is given up so.
  void CancelDrag();
  // Selects the tower under the pointer, or closes the edit panel when the press hit anything
  // else; nothing happens over the user interface.
  void Raycasting();
  // Snaps a world coordinate to a half-cell position: cut towards zero, plus 0.5.
  [[nodiscard]] static float RoundToHalf(float value);
  void CreateTower(const Prefab& tower);
  void RemoveTower();
  void UpgradeTower();
  // At a fork: replaces the selected tower by branch `branch` (0, 1) for that branch's price;
  // nothing when the tower has no such branch, the coins do not cover it or edits may not act.
  bool UpgradeToBranch(int branch);

  // The footprint of a tower centred at (X, 0, Z): (int(X+0.5), int(Z+0.5)),
  // (int(X+0.5), int(Z-0.5)), (int(X-0.5), int(Z+0.5)), (int(X-0.5), int(Z-0.5)).
  [[nodiscard]] static std::vector<Point> Footprint(const glm::vec3& centre);
  // The placement test for newPoint (exposed for the level's tools and tests).
  [[nodiscard]] bool IntersectionCheck();
  // The result of the latest placement test run by the drag loop.
  [[nodiscard]] bool lastCheckPassed() const { return lastCheck_; }
  // Why the latest placement test (or tower button press) refused; kNone when it passed.
  [[nodiscard]] Refusal lastRefusal() const { return refusal_; }
  // Counts the placement tests run, so a view redraws only when a new one ran.
  [[nodiscard]] std::int64_t checkCount() const { return checks_; }
  // The route the enemies would walk from the main tower's check start to its end with the
  // dragged tower at newPoint: the check's own route, on its private map, turning cells
  // only. Empty when the latest test refused. `routeBefore` is the same route without the
  // tower, taken when the drag began.
  [[nodiscard]] const std::vector<Node>& previewRoute() const { return preview_; }
  [[nodiscard]] const std::vector<Node>& routeBefore() const { return routeBefore_; }
  // Whether the current drag has reached the field (newPoint is its own centre).
  [[nodiscard]] bool hasCentre() const { return hasCentre_; }
  // Counts the drags ended by a drop (placed or refused), not given up, so a watcher can tell
  // the two apart.
  [[nodiscard]] std::int64_t dropCount() const { return drops_; }
  // Whether the edit panel's Upgrade and Remove may act now: not during a drag, a pause or
  // after the level ended.
  [[nodiscard]] bool EditsAllowed() const;
  // The indicator's fill in the run's sign palette.
  [[nodiscard]] glm::vec4 FillColor(bool accepted) const;
  // Whether there is something Undo can take back (it acts when edits may).
  [[nodiscard]] bool CanUndo() const;
  // The coins Undo would pay back now; 0 when it cannot.
  [[nodiscard]] int UndoRefund() const;
  // Takes back the latest placement (the tower goes) or upgrade (the level before stands
  // again) that is still standing, paying back what it cost; false when there is none, once
  // the first enemy has spawned, or when edits may not act.
  bool Undo();

 private:
  void PutTower();
  // A placement or upgrade that Undo can take back: the tower it left standing (followed
  // through later upgrades and undos), the template that tower came from, the template
  // before it (empty for a placement) and the coins it cost.
  struct Done {
    Ref<Component> tower;
    Prefab made;
    Prefab before;
    int paid = 0;
  };
  // Still in the time when placements can be taken back: no enemy has spawned yet.
  [[nodiscard]] bool UndoTime() const;
  // The latest entry whose tower still stands, or nullptr.
  [[nodiscard]] const Done* LatestUndo() const;
  void Remember(Component* tower, const Prefab& made, const Prefab& before, int paid);
  // Points the entries that follow `from` at `to`, which stands in its place now.
  void Follow(const Component* from, Component* to);
  // After `old` became `next` (template `level`, for `paid` coins): Undo takes that back to
  // the template `old` came from, if Undo knew `old`.
  void RememberUpgrade(Component* old, Component* next, const Prefab& level, int paid);
  // Whether a living enemy stands on a cell of occupiedPoints.
  [[nodiscard]] bool EnemyInFootprint() const;
  // Whether the footprint could part cells that are joined now, for routes from `starts`.
  [[nodiscard]] bool MaySplit(MainTower& base, const std::vector<Node>& starts) const;
  // Whether every living enemy that walks a route still has one over the check's map.
  [[nodiscard]] bool EnemiesKeepRoutes(MainTower& base);
  void HideEditPanel();
  // The check's route over the shared map as it is, into routeBefore_.
  void TakeRouteBefore();
  // The drag loop's step for one frame.
  void Drag();
  // The pointer's ray against the colliders (selection), and against the ground (the drag).
  [[nodiscard]] bool CastPointerRay();
  [[nodiscard]] bool CastGroundRay();
  [[nodiscard]] BuildableTower* SelectedTower() const;
  [[nodiscard]] BattleCameraLock* CameraLock() const;
  void ChangeCoins(int value) const;
  // Counts coins paid for a tower with the level's figures, by its kind.
  void Spent(const BuildableTower& tower, int coins) const;
  [[nodiscard]] int Coins() const;
  void SetLayers(GameObject& object, int own, int children) const;

  // The pointer in use: `pointer` when wired, else the engine's input and main camera.
  [[nodiscard]] const BuilderPointer* Pointer();

  bool lastCheck_ = false;            // the latest placement test's result
  bool hasCentre_ = false;            // the current drag has had a ray hit (newPoint is its own)
  Refusal refusal_ = Refusal::kNone;  // why the latest test refused
  std::int64_t checks_ = 0;           // placement tests run
  std::int64_t drops_ = 0;            // drags ended by PointerUp
  std::vector<Node> preview_;         // the latest passing test's route, turning cells
  std::vector<Node> routeBefore_;     // the route at the drag's start, turning cells
  bool enemyInFootprint_ = false;     // the latest test found an enemy on the footprint
  ReachMap reach_;                    // the enemies' routes check, memory kept between tests
  std::vector<Node> starts_;          // its enemies' cells,
  std::vector<Node> goals_;           // their goals,
  std::vector<Node> sameGoal_;        // and the cells of one goal at a time
  std::shared_ptr<BuilderPointer> enginePointer_;  // made on first use when `pointer` is unset
  Prefab dragged_;                                 // the template of the drag under way
  std::vector<Done> done_;                         // what Undo can take back, oldest first
};

inline thread_local Ref<TowerBuilder> TowerBuilder::current;

}  // namespace gk
