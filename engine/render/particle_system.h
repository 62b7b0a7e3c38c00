// ParticleSystem: a particle effect (sparks, smoke, trails). Particles are born at the
// object's position within the emission shape, fly in world space under gravity, and fade
// from startColor to endColor over their lifetime. Simulated every frame on the scaled clock
// (time scale 0 freezes them) with the run's particle generator (ParticleSettings), so a run
// repeats exactly.
//
// Emission: one cycle lasts `duration` seconds; `rateOverTime` particles per second plus the
// `bursts` at their times in the cycle; a looping system starts the next cycle at once, a
// non-looping one stops emitting at its end. Both are multiplied by the run's density.
// Play() starts (or restarts) emission; Stop() stops emission only, and the particles in the
// air live out their lifetime. With `destroyWhenDone`, the object removes itself once the
// system has stopped and its last particle is gone.
// Ranges ([min, max] as a vec2) draw a value per particle; equal ends give a constant.
// Where nothing draws the frames (Context::drawn() false: the headless runner, bots, benches)
// particles are born and die as always, with the same draws, but are neither placed nor moved
// nor coloured.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/render_slot.h"

namespace gk {

class Random;

// `count` particles at `time` seconds into each cycle.
struct ParticleBurst : Reflectable {
  float time = 0;
  int count = 10;

  ParticleBurst() = default;
  ParticleBurst(float t, int c) : time(t), count(c) {}
  void Reflect(FieldVisitor& v) override {
    GK_FIELD(v, time);
    GK_FIELD(v, count);
  }
};

// One live particle, in world space.
struct Particle {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  glm::vec4 color{1};  // the colour now, between startColor and endColor
  float size = 1;      // world units across, now
  float startSize = 1;
  float age = 0;       // seconds lived
  float lifetime = 1;  // seconds it lives
};

class ParticleSystem : public Component {
  GK_COMPONENT(ParticleSystem)

  enum class Shape { kSphere = 0, kCone = 1 };
  friend constexpr int EnumCount(Shape) { return 2; }

  float duration = 1;                 // seconds of one emission cycle
  bool looping = false;               // start the next cycle at the end of this one
  bool playOnAwake = true;            // start emitting whenever the object becomes active
  bool destroyWhenDone = false;       // remove the object once stopped and empty
  glm::vec2 startLifetime{1, 1};      // seconds, [min, max]
  glm::vec2 startSpeed{2, 2};         // world units per second, [min, max]
  glm::vec2 startSize{0.2f, 0.2f};    // world units, [min, max]
  glm::vec4 startColor{1, 1, 1, 1};   // at birth
  glm::vec4 endColor{1, 1, 1, 0};     // at the end of life
  float endSize = 1;                  // size at the end of life, times the start size
  float gravityModifier = 0;          // times 9.81 world units per second squared, down
  float rateOverTime = 10;            // particles per second while emitting
  std::vector<ParticleBurst> bursts;  // extra particles at times in [0, duration)
  Shape shape = Shape::kCone;         // where particles start and which way they fly
  float radius = 0.1f;                // sphere radius, or the cone's base radius
  float angle = 25;                   // cone: degrees between its axis and its side
  int maxParticles = 1000;            // no more live particles than this (and the run's caps)

  void Reflect(FieldVisitor& v) override;
  // Refuses rates, lifetimes and particle limits that are not finite and in range.
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  // Starts emitting from the beginning of a cycle (also on this object's child systems).
  void Play(bool withChildren = true);
  // Stops emitting; the live particles play out (also on this object's child systems).
  void Stop(bool withChildren = true);
  // Removes every live particle at once.
  void Clear();
  // Emits `count` particles now, ignoring density.
  void Emit(int count);

  [[nodiscard]] bool isEmitting() const { return emitting_; }
  // Emitting, or particles still in the air.
  [[nodiscard]] bool isAlive() const { return emitting_ || !particles_.empty(); }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  [[nodiscard]] float cycleTime() const { return cycleTime_; }

  // Advances the system by `seconds` of scaled time (Update calls it with the frame's time).
  void Simulate(float seconds);

 private:
  void Spawn(Random& random);
  // How many more particles this system may hold now under its own and the run's caps.
  [[nodiscard]] int Room() const;
  // Tells the run's settings how many particles this system holds.
  void ReportCount();
  void EmitDuring(float from, float to, float rate, float density);

  std::vector<Particle> particles_;  // the live particles
  float cycleTime_ = 0;              // seconds into the cycle
  float rateCarry_ = 0;              // fraction of a particle owed by the rate
  bool emitting_ = false;            // between Play and Stop (or the end of a cycle)
  bool played_ = false;              // has played at least once (for destroyWhenDone)
  int reported_ = 0;                 // particles counted in the run's live total
  RenderSlot slot_;                  // place in the scene's RenderWorld while enabled
};

}  // namespace gk
