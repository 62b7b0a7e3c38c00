// Projectile: the common flight step and the arrival.
#include "game/towers/projectile.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/towers/bezier.h"

namespace gk {

namespace {
// Moves a shot along a curve whose parameter, value, grows from 0 to about 1, then carries out its
// arrival. A kind's FixedUpdate refreshes endPos and calls Movement, which runs AimedFlight or
// LobbedFlight; these rebuild the curve, place the object and advance value. Once value passes the
// end, the next step calls Reached instead of moving.
constexpr float kLobbedSlowdown = 0.99f;  // per step before mid-flight
constexpr float kLobbedSpeedup = 1.01f;   // per step after mid-flight
}  // namespace

void Projectile::Reflect(FieldVisitor& v) {
  GK_FIELD(v, target);
  GK_FIELD(v, flightEffect);
  GK_FIELD(v, hitEffect);
  GK_FIELD(v, shotEffect);
  GK_FIELD(v, flightSpeed);
  GK_FIELD(v, flightAltitude);
  GK_FIELD(v, step);
  GK_FIELD(v, value);
  GK_FIELD(v, startPos);
  GK_FIELD(v, endPos);
  GK_FIELD(v, currentPoint);
  GK_FIELD(v, nextPoint);
  GK_FIELD(v, middlePoint);
  GK_FIELD(v, direction);
  GK_FIELD(v, hitsFliers);
}

std::string Projectile::CheckLoaded() const {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(flightSpeed > 0) || !std::isfinite(flightSpeed)) {
    return "field \"flightSpeed\": expected a speed above 0, got " + std::to_string(flightSpeed);
  }
  if (!std::isfinite(flightAltitude)) return "field \"flightAltitude\": expected a finite height";
  if (!std::isfinite(step)) return "field \"step\": expected a finite look-ahead";
  return {};
}

std::string Projectile::CheckLobbedSpeed() const {
  // The advances before mid-flight are s*dt, s*dt*k, s*dt*k^2, ... (k the slowdown of 0.99),
  // which sum to s*dt / (1 - k) = 100 s*dt: at s*dt of 0.005 or less that never passes 0.5.
  constexpr double kLeastFirstAdvance = 0.5 * (1 - 0.99);
  static_assert(kLobbedSlowdown == 0.99f, "the least first advance follows the slowdown");
  const double dt = Time::kFixedDeltaTime;
  // The bound itself is refused, because the sum then only approaches 0.5. The reckoning takes
  // value to start at 0. With a physics step of 0.02 seconds, for example, the speed would have to
  // exceed 0.005 / 0.02 = 0.25.
  if (!(flightSpeed * dt > kLeastFirstAdvance)) {
    return "field \"flightSpeed\": " + std::to_string(flightSpeed) +
           " is too slow for a lobbed flight, which slows down on its way up and would never "
           "reach the top of its arc; expected more than " +
           std::to_string(kLeastFirstAdvance / dt);
  }
  return {};
}

void Projectile::Start() {
  if (flightEffect) flightEffect->Play();
}

bool Projectile::TargetAlive() const {
  const Enemy* enemy = target.get();
  return enemy && !enemy->destroyed() && !enemy->gone() && !enemy->gameObject()->destroyed();
}

void Projectile::PlaceOnCurve() {
  // The middle point is rebuilt each step because endPos may have moved. It pulls the curve up
  // without lying on it: with both ends at height 0 and an altitude of 3, the height at value 0.5
  // is 0.5 * 3 = 1.5.
  middlePoint = Bezier::MiddlePoint(startPos, endPos, flightAltitude);
  currentPoint = Bezier::PointOnBezier(startPos, middlePoint, endPos, value);
}

// Speed counts curve parameter, not distance, so at constant speed near and far targets take
// equally long: a flightSpeed of 2 needs about half a second.
void Projectile::Advance() { value += time().deltaTime() * flightSpeed; }

void Projectile::AimedFlight() {
  // Tested before moving, so the shot stops at its last placed point, not exactly at endPos. With
  // advances of 0.08 it is last placed at 0.96 and arrives on the step that finds 1.04.
  if (value > 1) {
    Reached();
    return;
  }
  PlaceOnCurve();
  // Near the end value + step exceeds 1; the curve formula does not clamp, so it runs on past
  // endPos and still gives a direction.
  nextPoint = Bezier::PointOnBezier(startPos, middlePoint, endPos, value + step);
  direction = nextPoint - currentPoint;
  // Turned along the curve where something draws it (a zero direction keeps the facing);
  // where nothing draws, nobody sees which way it points.
  if (context().drawn()) transform().SetForward(direction);
  transform().SetPosition(currentPoint);
  Advance();
}

void Projectile::LobbedFlight() {
  if (value >= 1) {
    Reached();
    return;
  }
  PlaceOnCurve();
  transform().SetPosition(currentPoint);
  Advance();
  // The new speed counts from the next step on, and a value of exactly 0.5 leaves it unchanged.
  if (value < 0.5f) {
    flightSpeed *= kLobbedSlowdown;
  } else if (value > 0.5f) {
    flightSpeed *= kLobbedSpeedup;
  }
}

glm::vec3 Projectile::DamagePointOf(const Enemy& enemy) {
  const GameObject* point = enemy.damagePoint.get();
  return point ? point->transform().position() : enemy.transform().position();
}

glm::vec3 Projectile::ScatterOffset(float scatter) const {
  Random& random = context().random();
  // Two separate statements fix the order of the draws. Both happen even when scatter is 0, so the
  // run's random sequence advances equally either way.
  const float u1 = random.Range(0.0f, 1.0f);
  const float u2 = random.Range(0.0f, 1.0f);
  return {u1 * scatter, 0, u2 * scatter};
}

std::vector<Enemy*> Projectile::EnemiesAround(const glm::vec3& center, float radius) const {
  std::vector<Enemy*> enemies;
  for (Collider* collider : scene().Service<PhysicsWorld>().OverlapSphere(center, radius)) {
    // Only an Enemy on the collider's own object is found; a collider on a child object does not
    // count for its parent.
    Enemy* enemy = collider->gameObject()->GetComponent<Enemy>();
    if (!enemy || enemy->gone() || collider->gameObject()->destroyed()) continue;
    if (enemy->flier && !hitsFliers) continue;
    // An enemy with several colliders is still one enemy.
    bool listed = false;
    for (const Enemy* e : enemies) listed = listed || e == enemy;
    if (!listed) enemies.push_back(enemy);
  }
  return enemies;
}

void Projectile::Reached() {
  if (arrived_) return;
  // Set before any effect runs, so a call that comes back here during ApplyDamage cannot deal the
  // damage twice.
  arrived_ = true;
  // Kinds may dereference target in ApplyDamage because of this test. It holds for area kinds as
  // well: a shell whose target is already gone bursts without damage.
  if (TargetAlive()) ApplyDamage();
  const glm::vec3 at = transform().position();
  if (hitEffect) {
    GameObject* copy = scene().Instantiate(hitEffect, at, glm::quat(1, 0, 0, 0));
    if (auto* particles = copy->GetComponentInChildren<ParticleSystem>()) particles->Play();
  }
  // A trail on the projectile's own object cannot be left behind and goes with it; one on another
  // object must be detached before the Destroy below.
  if (ParticleSystem* trail = flightEffect.get();
      trail && !trail->destroyed() && trail->gameObject() != gameObject()) {
    trail->Stop();
    // Left behind at its place; it removes itself once its last particle is gone.
    trail->destroyWhenDone = true;
    trail->transform().SetParent(nullptr, true);
  }
  Destroy(gameObject());
}

}  // namespace gk
