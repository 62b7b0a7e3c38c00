// Tower: the base of every placed tower. It holds the prices, the range and the attack
// interval, keeps one target at a time (the closest enemy in range, kept until it leaves the
// range or dies), turns its figure towards it, and calls the kind's Attack on its cooldown. It
// answers the placement tool and the edit panel: prices, footprint, standing, upgrade
// (replacement by the next level on the same cells) and removal (cells freed).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_kind.h"
#include "game/battlefield/buildable_tower.h"
#include "game/battlefield/node.h"
#include "game/enemies/enemy.h"
#include "game/towers/target_mode.h"
#include "game/towers/tower_branch.h"
#include "game/towers/tower_upgrades.h"

namespace gk {

class Collider;

class Tower : public Component, public BuildableTower {
 public:
  int buildCost = 0;       // coins charged when the tower is placed
  int upgradeCost = 0;     // coins charged for the upgrade to nextLvlTower
  int removeCost = 0;      // coins paid back on removal
  float actionRadius = 3;  // range, from the tower's own position
  float cooldown = 1;      // seconds of game time between two attacks
  Ref<Enemy> target;       // the enemy being attacked; may be empty
  Ref<GameObject> hero;    // the figure that turns towards the target; may be empty
  MeshKind circleMesh = MeshKind::kCylinder;  // kept for scene data; nothing reads it
  std::vector<Point> occupiedPoints;          // the cells this tower blocks
  Prefab nextLvlTower;   // the template that replaces this tower on upgrade; may be empty
  std::vector<TowerBranch> branches;  // at the line's last level: the ways on, one to choose
  std::string branch;                 // the branch this tower is ("Marksman"), empty on the line
  Prefab shotSound;      // copied at the tower at every attack (a sound that removes itself)
  // What the kind is good and bad against, in the player's words (its button's tooltip).
  std::string role;
  bool isStand = false;  // true once the tower stands on the field
  float nextAttack = 0;  // the game time that must be passed before the next attack

  void Reflect(FieldVisitor& v) override;
  // Refuses prices, ranges and cooldowns below 0 and a next level that is no tower.
  [[nodiscard]] std::string CheckLoaded() const override;
  // Takes the effects of the shop's upgrades of its kind bought for this level.
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  [[nodiscard]] int BuildCost() const override { return buildCost; }
  [[nodiscard]] int UpgradeCost() const override { return upgradeCost; }
  [[nodiscard]] int RemoveCost() const override { return removeCost; }
  [[nodiscard]] Enemy* Target() const { return target.get(); }
  void SetTarget(Enemy* enemy) { target = enemy; }
  void SetOccupiedPoints(const std::vector<Point>& points) override { occupiedPoints = points; }
  void Stand() override { isStand = true; }

  // True when a live target is held whose recorded position lies beyond the range.
  [[nodiscard]] bool TargetIsOut() const;
  // The live enemy whose collider reaches into the range that the targeting mode picks: by
  // default the closest (ties: query order); none while the tower is not standing.
  [[nodiscard]] Enemy* GetClosestTarget();
  // The player's choice of target; kept through upgrades. The next target is picked by it.
  [[nodiscard]] TargetMode targetMode() const { return targetMode_; }
  void SetTargetMode(TargetMode mode) { targetMode_ = mode; }
  // Up to `count` live enemies in range other than the target that the tower's shot can hit,
  // the closest first (ties: query order): the extra targets of a shot that splits.
  [[nodiscard]] std::vector<Enemy*> ExtraTargets(int count);
  // Swings the figure's forward one bounded step towards the target, on the ground plane.
  void LookTarget();
  // The kind's shot; called only while a live target is held and the cooldown has run out.
  virtual void Attack() = 0;
  // Replaces this tower by a standing copy of nextLvlTower on the same cells; false when there
  // is none or the tower is already gone.
  bool Upgrade() override;
  Component* ReplaceWith(const Prefab& level) override;
  [[nodiscard]] Component* Replacement() const override { return replacement_.get(); }
  [[nodiscard]] int BranchCount() const override { return static_cast<int>(branches.size()); }
  [[nodiscard]] int BranchCost(int branch) const override;
  [[nodiscard]] Prefab BranchTemplate(int branch) const override;
  // Frees this tower's cells (every enemy searches its route again) and destroys it; false
  // when it is already gone.
  bool Remove() override;
  // The range as a red wire sphere, when the debug overlay is on.
  void DrawGizmos();

  // The figures this tower plays with: its fields (with the upgrades once it has started).
  [[nodiscard]] virtual TowerFigures Figures() const;
  // Writes the figures back into the fields; the kinds add their own.
  virtual void SetFigures(const TowerFigures& figures);
  // True once the level's upgrades are in the fields.
  [[nodiscard]] bool upgradesApplied() const { return upgradesApplied_; }

  // The tower's kind as the level's figures name it: "archer" for an ArcherTower.
  [[nodiscard]] std::string SourceKind() const;

  // The template of the kind's shot; empty for a kind without one.
  [[nodiscard]] virtual const Prefab& ShotTemplate() const;
  // Whether the kind's shot can hit a flier: towers whose shots burst on the ground do not aim
  // at fliers.
  [[nodiscard]] bool HitsFliers() const;

  // A target that exists and is still in play.
  [[nodiscard]] static bool IsAlive(const Enemy* enemy);

  // Stuns the tower for `seconds` of game time from now (a longer stun already running is
  // kept): it neither aims nor shoots, and wears a copy of `mark` over its top until it ends.
  void Stun(float seconds, const Prefab& mark);
  // True while a stun runs.
  [[nodiscard]] bool Stunned() const;
  // The mark a stunned tower wears; nullptr when there is none.
  [[nodiscard]] GameObject* stunMark() const { return stunMark_.get(); }

 protected:
  Tower() = default;
  Tower(const Tower&) = default;

  // The check of a projectile template field: "" when it is empty or carries a P.
  template <class P>
  [[nodiscard]] static std::string CheckProjectile(const char* field, const Prefab& projectile) {
    if (!projectile || projectile.root->GetComponent<P>()) return {};
    return std::string("field \"") + field + "\": template \"" + projectile.name +
           "\" carries no " + P::kTypeName;
  }

  // The world position of a launch point; the tower's own position when it has none.
  [[nodiscard]] glm::vec3 LaunchPoint(const Ref<GameObject>& point) const;
  // A copy of a projectile template, or nullptr (and no copy) when the template is empty or
  // carries no P: a misconfigured tower simply does not shoot.
  template <class P>
  P* SpawnProjectile(const Prefab& projectile, const glm::vec3& position, const glm::quat& rotation,
                     Transform* parent) const {
    if (!projectile || !projectile.root->GetComponent<P>()) return nullptr;
    P* shot = Instantiate(projectile, position, rotation, parent)->template GetComponent<P>();
    if (shot) shot->source = SourceKind();
    return shot;
  }

 private:
  std::vector<Collider*> found_;                 // the overlap query's results, reused every search
  TargetMode targetMode_ = TargetMode::Closest;  // set by the player; not read from files
  bool upgradesApplied_ = false;                 // the upgrades are applied once, at Start
  float stunnedUntil_ = 0;                       // the game time a stun ends; 0: none runs
  Prefab stunTemplate_;       // the mark of the running stun, passed on by an upgrade
  Ref<GameObject> stunMark_;  // the mark's copy, a child of the tower
  // Ends the stun that has run out and removes its mark; true while one still runs.
  bool KeepStunned();
  Ref<Tower> replacement_;        // the copy that took this tower's place
};

}  // namespace gk
