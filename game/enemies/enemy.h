// Enemy: one enemy unit. It registers with the level controller, searches its route to the
// main tower with the route finder on its own object, walks it point by point in physics
// steps, takes hits reduced by its defences and status effects, and leaves play once: dying
// for coins or damaging the main tower at the end of its route.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/battlefield/node.h"
#include "game/enemies/enemy_panel.h"

namespace gk {

class Buff;
class Collider;
class PathFinder;

class Enemy : public Component {
  GK_COMPONENT(Enemy)

  // What every physics step reads comes first, together (private state included), so that
  // a step of thousands of enemies touches few cache lines of each.
  int deathCost = 0;       // coins paid when the enemy dies
  float damage = 0;        // damage dealt to the main tower on arrival
  float velocity = 1;      // walking speed, units per second
  float rotateSpeed = 1;   // turning speed, radians per second
  // The route finder on the enemy's own object; its `path` is the route.
  PathFinder* path = nullptr;
  int curPointId = 1;      // index of the route point being walked to
  glm::vec3 position{0};   // world position sampled at the start of each physics step
  bool isDamaged = false;  // from the first damage or effect on, the panel shows

 private:
  bool gone_ = false;       // died or arrived: pays, checks and damages only once
  bool hasFacing_ = false;  // see facing_
  bool swinging_ = false;   // standing for a swing at strikeTarget_
  // The way the enemy turns to while it walks to the route point at facingGoal_ (valid when
  // hasFacing_: the point was not under its feet when it set off).
  glm::quat facing_{1, 0, 0, 0};
  glm::vec3 facingGoal_{0};
  Ref<EnemyPanel> panel_;  // the enemy's own copy of the panel template

 public:
  float health = 1;        // current health; the editor value is the starting health
  float agility = 0;       // evasion, read by arrows
  float MDef = 0;          // fraction of magical damage blocked
  float PDef = 0;          // fraction of physical damage blocked
  Prefab damageEffect;     // played at every hit
  Prefab deathEffect;      // played at death
  Prefab spawnEffect;      // played where the enemy enters, before its first step
  Ref<GameObject> target;  // the main tower's object, taken from the wave spawner at start
  Node targetPos;             // goal cell of the last route search: the main tower's cell
  Node selfPos;               // first cell of the last route search: the enemy's cell then
  Ref<gk::HPBar> HPBar;       // the health bar of the enemy's own panel
  Ref<BuffPanel> buffPanel;   // the effect-icon row of the enemy's own panel
  Prefab enemyPanel;          // the overhead panel template, copied at start
  glm::vec3 offset{0, 2, 0};  // where the panel floats, relative to the enemy
  std::vector<Buff*> buffs;   // the active status effects, one per id
  Ref<GameObject> panelParent;  // parent of the panel copy (the HUD's enemy panel parent)
  Ref<GameObject> damagePoint;  // where aimed projectiles fly
  std::vector<Node> pathList;   // the route taken from the route finder at the last search
  // What the player is told about the kind (its card, the bestiary, the defeat's hint).
  std::string description;               // "An orc behind a great iron shield"
  std::string counterHint;               // "Arrows glance off its shield: weaken it ..."
  std::vector<std::string> counteredBy;  // tower kinds that answer it: "sorcerer"
  // The kind's mark on the wave card and in the bestiary: a shape of its own ("disc",
  // "square", "diamond", "triangle", "wedge", "hexagon", "plus", "shield") in its colour, and
  // the colour it takes in the colour-blind palette. Empty or unset: one is made from the name.
  std::string markShape;
  glm::vec4 markColor{0};
  glm::vec4 markColorBlind{0};
  float startHealth = 0;                 // the health it came with, kept at start
  // A flier takes no route: it flies a straight line at `flightHeight` above the ground
  // for the main tower, over obstacles and towers, and only towers whose shots hit fliers
  // aim at it (no blast on the ground reaches it).
  bool flier = false;
  float flightHeight = 2;
  // A striker stops by a standing tower whose walls come within `strikeRange` of it, swings
  // for `strikeTime` seconds and stuns the tower for `stunTime`: it neither aims nor shoots
  // meanwhile, and wears a copy of `stunMark`. The next blow comes `strikeCooldown` seconds
  // after the last at the soonest. A range of 0 strikes nothing.
  float strikeRange = 0;
  float strikeTime = 0.8f;
  float stunTime = 4;
  float strikeCooldown = 8;
  Prefab strikeSound;  // copied at the struck tower with every blow
  Prefab stunMark;     // what a stunned tower wears over its top

  void Reflect(FieldVisitor& v) override;
  // Refuses an enemy that could never reach the main tower (a speed of 0 or less).
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  [[nodiscard]] float Agility() const { return agility; }
  [[nodiscard]] float Velocity() const { return velocity; }
  [[nodiscard]] float Health() const { return health; }
  [[nodiscard]] float MDefence() const { return MDef; }
  [[nodiscard]] float PDefence() const { return PDef; }
  [[nodiscard]] glm::vec3 Position() const { return position; }
  // The kind, as its template names it ("Shieldbearer").
  [[nodiscard]] const std::string& Kind() const;
  // The health it came with (its template's), whatever it has lost since.
  [[nodiscard]] float MaxHealth() const { return startHealth > 0 ? startHealth : health; }
  // The length of the walk left along the route to its last point; 0 without a route.
  [[nodiscard]] float RemainingWalk() const;
  // Each stores the value, or 0 for a value of 0 or below.
  void SetVelocity(float value);
  void SetAgility(float value);
  void SetMDef(float value);
  void SetPDef(float value);
  void SetTarget(GameObject* t) { target = t; }
  [[nodiscard]] GameObject* GetTarget() const { return target.get(); }
  [[nodiscard]] BuffPanel* GetBuffPanel() const;

  // Searches the route again from the enemy's current cell.
  void UpdatePath();
  void CreateEnemyPanel();
  // A projectile's hit: physical and magical parts reduced by the defences.
  // `source` names the kind of tower that dealt it (for the level's figures); may be empty.
  void TakeDamage(float PDmg, float MDmg, const std::string& source = {});
  // Damage that ignores the defences (poison).
  void TakeDamage(float damage, const std::string& source = {});
  void Death();
  void TowerDamage(float damage);
  void Reached();
  // Applies a copy of the effect template unless an effect of its id is active; the copy
  // applied, or nullptr when none was.
  Buff* ThrowBuff(const Prefab& buff);
  void RemoveBuff(const Buff& buff);

  // An unhurt enemy's panel shows while the pointer rests on it (a hurt one's always shows).
  void ShowPanelWhileHovered(bool hovered);
  [[nodiscard]] const EnemyPanel* panel() const { return panel_.get(); }
  // True once the enemy has died or arrived; it then takes no further part in play.
  [[nodiscard]] bool gone() const { return gone_; }
  // True while the enemy stands swinging at a tower.
  [[nodiscard]] bool striking() const { return swinging_; }

 private:
  void PathMovement();
  // A flier's step: straight for the main tower at its height.
  void FlyStraight();
  // A striker's step: starts a swing at a tower in reach, or lands the swing's blow at its
  // end; true while the enemy stands for the swing.
  bool Strike();
  // The standing, unstunned tower in reach closest to the enemy; nullptr when there is none.
  [[nodiscard]] GameObject* TowerInReach();
  // Shows the panel at the first damage or effect.
  void ShowPanel();
  // Removes the panel and the enemy's own object.
  void Leave();

  std::string lastSource_;  // the kind of tower whose hit came last: the kill is its
  // Counts a hit of `source` with the level controller (the health it took off).
  void Credit(const std::string& source, float healthBefore);
  bool registered_ = false;        // in the level controller's list
  float swingEnd_ = 0;             // the game time the swing's blow lands
  float nextStrike_ = 0;           // no swing starts before this game time
  Ref<GameObject> strikeTarget_;   // the tower being swung at
  std::vector<Collider*> nearby_;  // the overlap query's results, reused every search
};

}  // namespace gk
