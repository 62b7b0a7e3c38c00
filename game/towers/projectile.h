// Projectile: a tower's shot. It flies a quadratic Bezier curve from where it was fired to an
// aim point that its kind renews from the target every physics step, so it follows a moving
// target; once the curve parameter passes its end it arrives: the kind's effect if the
// target still lives, the hit effect, the trail left to play out, and the projectile gone.
// No collision is tested.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "game/enemies/enemy.h"

namespace gk {

class Projectile : public Component {
 public:
  Ref<Enemy> target;                 // the enemy this projectile was fired at
  Ref<ParticleSystem> flightEffect;  // trail travelling with the projectile; may be empty
  Prefab hitEffect;                  // spawned where the projectile arrives; may be empty
  Ref<ParticleSystem> shotEffect;    // kept for scene data; nothing reads it
  float flightSpeed = 1;             // curve parameter per second
  float flightAltitude = 3;          // absolute height of the middle control point
  float step = 0.05f;                // look-ahead of the aimed kinds' orientation
  float value = 0;                   // the current curve parameter
  glm::vec3 startPos{0};             // first control point: where the flight began
  glm::vec3 endPos{0};               // third control point: the aim point
  glm::vec3 currentPoint{0};         // the curve point at value
  glm::vec3 nextPoint{0};            // the curve point at value + step (aimed kinds)
  glm::vec3 middlePoint{0};          // second control point
  glm::vec3 direction{0};            // nextPoint - currentPoint (aimed kinds)
  std::string source;                // the kind of tower that fired it ("archer"), for the figures
  // False for the kinds that burst on the ground: their blast and their tower pass fliers by.
  bool hitsFliers = true;

  void Reflect(FieldVisitor& v) override;
  // Refuses a flight that could never end (a speed of 0 or less) and non-finite values.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Start() override;

  // One flight step; calls Reached once the flight is over.
  virtual void Movement() = 0;
  // Arrival: the effect on a live target, the hit effect, the trail detached, the projectile
  // destroyed. Runs once.
  void Reached();
  // The kind's effect; called only while the target is alive.
  virtual void ApplyDamage() = 0;

  // True while the target exists and is still in play.
  [[nodiscard]] bool TargetAlive() const;

 protected:
  Projectile() = default;
  Projectile(const Projectile&) = default;

  // The flight step of the kinds that aim at the enemy's body and turn along the curve:
  // arrival once value passes 1, constant speed.
  void AimedFlight();
  // The flight step of the lobbed kinds: arrival at value 1, no turning, slowing down before
  // mid-flight and speeding up after it, per step.
  void LobbedFlight();
  // The lobbed kinds' own check: the slowdown before mid-flight shrinks each step's advance by
  // a constant factor, so a flight whose first advance is too small never reaches the middle
  // and hovers for ever.
  [[nodiscard]] std::string CheckLobbedSpeed() const;

  // Where aimed kinds fly: the enemy's damage point, or its own position without one.
  [[nodiscard]] static glm::vec3 DamagePointOf(const Enemy& enemy);
  // The lobbed kinds' aim offset: (u1 * scatter, 0, u2 * scatter), u1 drawn before u2.
  [[nodiscard]] glm::vec3 ScatterOffset(float scatter) const;
  // Every live enemy whose collider touches the ball, in query order, each once.
  [[nodiscard]] std::vector<Enemy*> EnemiesAround(const glm::vec3& center, float radius) const;

 private:
  // Steps 2, 3 and 5 of the common scheme: the curve rebuilt and the projectile placed on it.
  void PlaceOnCurve();
  // Step 6: the parameter advances by the step's time at the current speed.
  void Advance();

  bool arrived_ = false;  // Reached has run; a later call does nothing
};

}  // namespace gk
