// Tower: the per-step targeting and attack, the figure's turn, upgrade and removal.
#include "game/towers/tower.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/debug_draw.h"
#include "game/battlefield/obstacle_controller.h"
#include "game/level/game_manager.h"
#include "game/towers/projectile.h"

namespace gk {

namespace {
// Runs a tower step by step: each fixed step first settles a stun, then drops a target out of
// range, then either attacks and turns towards a live target or searches for a new one. Both
// searches fill the shared found_ buffer from a physics query and empty it before they return. An
// upgrade or a branch goes through ReplaceWith, which hands the cells, the targeting mode and the
// rest of a stun to the copy and then destroys the old object. The shop's effects enter the fields
// once, in Start.
constexpr float kTurnRate = 10;  // how far the figure's forward tip may move per second
const glm::vec4 kRangeColor{1, 0, 0, 1};
constexpr float kStunMarkLift = 0.35f;  // the stun mark's gap above the tower's top

// The footprint as a list of [x, y] pairs, for files and the inspector.
class PointListAccess final : public ListAccess {
 public:
  explicit PointListAccess(std::vector<Point>& points) : points_(points) {}
  [[nodiscard]] std::size_t size() const override { return points_.size(); }
  void resize(std::size_t n) override { points_.resize(n); }
  // The visitor works on a local copy that is written back afterwards, so the same method serves a
  // visitor that reads the cell and one that changes it.
  void VisitElement(FieldVisitor& v, std::size_t i) override {
    glm::ivec2 cell{points_[i].x(), points_[i].y()};
    v.Field(nullptr, cell);
    points_[i] = Point(cell.x, cell.y);
  }

 private:
  std::vector<Point>& points_;  // the reflected footprint
};
}  // namespace

void Tower::Reflect(FieldVisitor& v) {
  GK_FIELD(v, buildCost);
  GK_FIELD(v, upgradeCost);
  GK_FIELD(v, removeCost);
  GK_FIELD(v, actionRadius);
  GK_FIELD(v, cooldown);
  GK_FIELD(v, target);
  GK_FIELD(v, hero);
  GK_FIELD(v, circleMesh);
  PointListAccess points(occupiedPoints);
  v.List("occupiedPoints", points);
  GK_FIELD(v, nextLvlTower);
  GK_FIELD(v, branches);
  GK_FIELD(v, branch);
  GK_FIELD(v, shotSound);
  GK_FIELD(v, role);
  GK_FIELD(v, isStand);
  GK_FIELD(v, nextAttack);
}

std::string Tower::CheckLoaded() const {
  const std::pair<const char*, float> amounts[] = {{"buildCost", static_cast<float>(buildCost)},
                                                   {"upgradeCost", static_cast<float>(upgradeCost)},
                                                   {"removeCost", static_cast<float>(removeCost)},
                                                   {"actionRadius", actionRadius},
                                                   {"cooldown", cooldown}};
  for (const auto& [field, amount] : amounts) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // isfinite then catches infinity.
    if (!(amount >= 0) || !std::isfinite(amount)) {
      return std::string("field \"") + field + "\": expected a number of 0 or more, got " +
             std::to_string(amount);
    }
  }
  if (nextLvlTower && !nextLvlTower.root->GetComponentInChildren<Tower>(true)) {
    return "field \"nextLvlTower\": template \"" + nextLvlTower.name + "\" carries no tower";
  }
  if (nextLvlTower && !branches.empty()) {
    return "field \"branches\": a tower goes on either to its nextLvlTower or to one of its "
           "branches, not both";
  }
  for (std::size_t b = 0; b < branches.size(); ++b) {
    const TowerBranch& branch = branches[b];
    // Opens a quote that each message below closes, as in: field "branches[0].cost": expected a
    // price of 0 or more.
    const std::string at = "field \"branches[" + std::to_string(b) + "]";
    if (branch.name.empty()) return at + ".name\": expected the branch's name";
    if (branch.cost < 0) {
      return at + ".cost\": expected a price of 0 or more, got " + std::to_string(branch.cost);
    }
    if (!branch.tower || !branch.tower.root->GetComponentInChildren<Tower>(true)) {
      return at + ".tower\": expected a tower template" +
             (branch.tower ? ", template \"" + branch.tower.name + "\" carries no tower" : "");
    }
  }
  return {};
}

bool Tower::IsAlive(const Enemy* enemy) {
  return enemy && !enemy->destroyed() && !enemy->gone() && !enemy->gameObject()->destroyed();
}

// A target found at the end of one step is attacked in a later step at the earliest. A target that
// died or left the range is replaced by a search in the same step.
void Tower::FixedUpdate() {
  if (KeepStunned()) return;  // dizzy: neither aims nor shoots
  if (TargetIsOut()) target = nullptr;
  if (IsAlive(target.get())) {
    const float now = time().time();
    if (now > nextAttack) {
      Attack();
      if (shotSound) scene().Instantiate(shotSound, transform().position(), glm::quat(1, 0, 0, 0));
      // Counted from now and not from the old nextAttack, so a tower that stood idle does not fire
      // a burst to catch up. With a cooldown of 1, an attack at 5.0 sets 6.0, and only a step
      // later than 6.0 attacks again.
      nextAttack = now + cooldown;
    }
    LookTarget();
    return;
  }
  target = GetClosestTarget();
}

void Tower::Stun(float seconds, const Prefab& mark) {
  if (!(seconds > 0)) return;
  const float until = time().time() + seconds;
  // Only a later end counts: during a stun that ends at 12, one of 1 second given at 10.5 would
  // end at 11.5 and changes nothing, not even the mark's template.
  if (until <= stunnedUntil_) return;
  stunnedUntil_ = until;
  stunTemplate_ = mark;
  // A mark already worn stays on through a longer stun, so there is one copy at most.
  if (stunMark_ || !mark) return;
  // Over the tower's top: its collider's, or a tower's usual height without one.
  float top = 3;
  // A box centred at height 1 and 2 high has its top at 1 + 2 / 2 = 2, which puts the mark at 2.35
  // above the tower's position.
  if (const auto* box = GetComponent<BoxCollider>()) top = box->center.y + box->size.y / 2;
  stunMark_ = Instantiate(mark, transform().position() + glm::vec3(0, top + kStunMarkLift, 0),
                          glm::quat(1, 0, 0, 0), &transform());
}

// Reads the clock itself, so it turns false at the end time even before the next FixedUpdate
// clears the stun and its mark.
bool Tower::Stunned() const { return stunnedUntil_ > 0 && time().time() < stunnedUntil_; }

bool Tower::KeepStunned() {
  if (stunnedUntil_ <= 0) return false;
  if (time().time() < stunnedUntil_) return true;
  stunnedUntil_ = 0;
  if (stunMark_) Destroy(stunMark_.get());
  stunMark_ = nullptr;
  return false;
}

const Prefab& Tower::ShotTemplate() const {
  // Static because the caller gets a reference, which must outlive this call.
  static const Prefab kNone;
  return kNone;
}

bool Tower::HitsFliers() const {
  const Prefab& shot = ShotTemplate();
  const Projectile* projectile = shot ? shot.root->GetComponent<Projectile>() : nullptr;
  // A kind without a shot template, or whose template root carries no Projectile, counts as able
  // to hit fliers, so the searches leave none out.
  return !projectile || projectile->hitsFliers;
}

bool Tower::TargetIsOut() const {
  const Enemy* enemy = target.get();
  // A dead target is not reported as out; FixedUpdate finds it with its own IsAlive test and
  // searches anew.
  if (!IsAlive(enemy)) return false;
  return glm::distance(transform().position(), enemy->Position()) > actionRadius;
}

Enemy* Tower::GetClosestTarget() {
  if (!isStand) return nullptr;
  const glm::vec3 here = transform().position();
  scene().Service<PhysicsWorld>().OverlapSphere(here, actionRadius, found_);
  // Smaller is better for every mode; the first found wins ties.
  const auto score = [&](GameObject& object) -> float {
    // Squared distances sort like the distances themselves and spare the root: 3 and 4 units away
    // score 9 and 16.
    if (targetMode_ == TargetMode::Closest) {
      const glm::vec3 d = object.transform().position() - here;
      return glm::dot(d, d);
    }
    const Enemy* enemy = object.GetComponent<Enemy>();
    // Infinity can never win, since the search below takes only a score strictly under the best
    // one, which starts at infinity.
    if (!IsAlive(enemy)) return std::numeric_limits<float>::infinity();
    switch (targetMode_) {
      case TargetMode::First:
        return enemy->RemainingWalk();
      case TargetMode::Strongest:
        // Negated to fit the smaller-is-better rule: 200 health scores -200 and beats 50 health at
        // -50.
        return -enemy->health;
      default:
        return enemy->health;
    }
  };
  float bestScore = std::numeric_limits<float>::infinity();
  GameObject* best = nullptr;
  const bool fliers = HitsFliers();
  for (Collider* collider : found_) {
    GameObject* object = collider->gameObject();
    if (!object->CompareTag("Enemy")) continue;
    if (!fliers) {
      const Enemy* enemy = object->GetComponent<Enemy>();
      if (enemy && enemy->flier) continue;
    }
    const float s = score(*object);
    if (s < bestScore) {
      bestScore = s;
      best = object;
    }
  }
  found_.clear();  // the pointers mean nothing after this step
  if (!best || best->destroyed()) return nullptr;
  Enemy* enemy = best->GetComponent<Enemy>();
  return IsAlive(enemy) ? enemy : nullptr;
}

// Collects every eligible enemy with its squared distance, sorts the list, then takes distinct
// enemies from the front until count is reached.
std::vector<Enemy*> Tower::ExtraTargets(int count) {
  std::vector<std::pair<float, Enemy*>> found;
  if (count <= 0 || !isStand) return {};
  const glm::vec3 here = transform().position();
  scene().Service<PhysicsWorld>().OverlapSphere(here, actionRadius, found_);
  const bool fliers = HitsFliers();
  for (Collider* collider : found_) {
    GameObject* object = collider->gameObject();
    if (!object->CompareTag("Enemy")) continue;
    Enemy* enemy = object->GetComponent<Enemy>();
    if (!IsAlive(enemy) || enemy == target.get() || (!fliers && enemy->flier)) continue;
    const glm::vec3 d = object->transform().position() - here;
    found.emplace_back(glm::dot(d, d), enemy);
  }
  found_.clear();
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Enemy*> out;
  for (const auto& [distance, enemy] : found) {
    // The limit counts enemies taken, not entries seen: with count 2, the entries A, A, B, C give
    // A and B.
    if (static_cast<int>(out.size()) == count) break;
    // One collider per enemy is usual, but a figure may carry more.
    if (std::find(out.begin(), out.end(), enemy) == out.end()) out.push_back(enemy);
  }
  return out;
}

void Tower::LookTarget() {
  GameObject* figure = hero.get();
  const Enemy* enemy = target.get();
  if (!figure || figure->destroyed() || !enemy) return;
  Transform& t = figure->transform();
  glm::vec3 flat = enemy->Position() - t.position();
  // Dropping the height difference keeps the figure from tilting towards a flier or a target on
  // lower ground.
  flat.y = 0;
  const glm::vec3 forward = t.forward();
  // In a step of 0.02 seconds the tip moves at most 10 * 0.02 = 0.2 units.
  const float maxStep = kTurnRate * time().deltaTime();
  glm::vec3 turned = MoveTowards(forward, flat, maxStep);
  // A target straight behind pulls the tip through the figure's own axis, which leaves the
  // direction unchanged for ever; such a step swings sideways instead.
  const glm::vec3 side = glm::cross(kUp, forward);
  // The cross product is measured against the length of flat, so the test for "straight behind"
  // does not depend on how far the target is. The last condition rules out a forward along the up
  // axis, where side has no length to normalize.
  if (glm::dot(flat, forward) < 0 &&
      glm::length(glm::cross(flat, forward)) <= 1e-6f * glm::length(flat) &&
      glm::dot(side, side) > 1e-12f) {
    turned = forward + glm::normalize(side) * maxStep;
  }
  t.SetForward(turned);
}

bool Tower::Upgrade() {
  if (!nextLvlTower || gameObject()->destroyed()) return false;
  ReplaceWith(nextLvlTower);
  return true;
}

// The cells stay blocked throughout: the copy takes over the list and the obstacles are left
// alone, unlike in Remove.
Component* Tower::ReplaceWith(const Prefab& level) {
  // A tower already replaced or removed in this frame is readable but no longer acts.
  if (!level || gameObject()->destroyed()) return nullptr;
  GameObject* copy = scene().Instantiate(level, transform().position(), glm::quat(1, 0, 0, 0));
  Tower* next = copy->GetComponent<Tower>();
  if (!next) next = copy->GetComponentInChildren<Tower>(true);
  if (next) {
    next->occupiedPoints = occupiedPoints;
    next->targetMode_ = targetMode_;
    next->Stand();
    // A new level on the same cells is as dizzy as the old one: an upgrade is no cure.
    if (Stunned()) next->Stun(stunnedUntil_ - time().time(), stunTemplate_);
  }
  replacement_ = next;
  Destroy(gameObject());
  return next;
}

// A cost of 0 also stands for an index out of range, so it does not prove that the branch exists;
// BranchTemplate gives an empty template then, which ReplaceWith refuses.
int Tower::BranchCost(int branch) const {
  return branch >= 0 && branch < BranchCount() ? branches[static_cast<std::size_t>(branch)].cost
                                               : 0;
}

Prefab Tower::BranchTemplate(int branch) const {
  return branch >= 0 && branch < BranchCount() ? branches[static_cast<std::size_t>(branch)].tower
                                               : Prefab{};
}

std::string Tower::SourceKind() const {
  std::string kind = TypeName();
  // A type named just "Tower" keeps its name, so the kind is never empty for it.
  if (kind.size() > 5 && kind.compare(kind.size() - 5, 5, "Tower") == 0)
    kind.resize(kind.size() - 5);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kind;
}

bool Tower::Remove() {
  // A second call before the object is really gone stops here, so cells that may have been built
  // on again are not freed twice.
  if (gameObject()->destroyed()) return false;
  ObstacleController::ClearObstacles(occupiedPoints);
  Destroy(gameObject());
  return true;
}

glm::vec3 Tower::LaunchPoint(const Ref<GameObject>& point) const {
  return point ? point->transform().position() : transform().position();
}

void Tower::LateUpdate() { DrawGizmos(); }

void Tower::Start() {
  // Without this guard a second Start would add the effects again: a range of 3 with +10% becomes
  // 3.3, and would then become 3.63.
  if (upgradesApplied_) return;
  SetFigures(EffectiveFigures(*this));
  upgradesApplied_ = true;
}

// A kind that writes a figure back in SetFigures must also fill it in here. Start passes the
// result of one to the other, and a figure left out would arrive as 0 and overwrite the field.
TowerFigures Tower::Figures() const {
  TowerFigures f;
  f.range = actionRadius;
  f.cooldown = cooldown;
  return f;
}

void Tower::SetFigures(const TowerFigures& f) {
  actionRadius = f.range;
  cooldown = f.cooldown;
}

void Tower::DrawGizmos() {
  DebugDraw& overlay = DebugDraw::Of(context());
  if (!overlay.enabled()) return;
  overlay.DrawWireSphere(transform().position(), actionRadius, kRangeColor);
}

}  // namespace gk
