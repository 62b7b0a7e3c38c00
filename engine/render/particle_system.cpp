// ParticleSystem: emission, simulation on the scaled clock, play and stop.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/particle_settings.h"
#include "engine/render/render_world.h"

namespace gk {

namespace {

constexpr float kGravity = 9.81f;            // world units per second squared
constexpr float kMinDuration = 1.0f / 1000;  // a cycle of 0 would never end
constexpr float kTwoPi = 6.283185307f;

// The ends are put in order first, so a range written as [3, 1] draws between 1 and 3.
float Draw(Random& random, const glm::vec2& range) {
  return random.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

}  // namespace

void ParticleSystem::Reflect(FieldVisitor& v) {
  GK_FIELD(v, duration);
  GK_FIELD(v, looping);
  GK_FIELD(v, playOnAwake);
  GK_FIELD(v, destroyWhenDone);
  GK_FIELD(v, startLifetime);
  GK_FIELD(v, startSpeed);
  GK_FIELD(v, startSize);
  GK_FIELD(v, startColor);
  GK_FIELD(v, endColor);
  GK_FIELD(v, endSize);
  GK_FIELD(v, gravityModifier);
  GK_FIELD(v, rateOverTime);
  GK_FIELD(v, bursts);
  GK_FIELD(v, shape);
  GK_FIELD(v, radius);
  GK_FIELD(v, angle);
  GK_FIELD(v, maxParticles);
}

// Returns the message for the first field that fails, or an empty string when all pass. A duration
// of 0 passes, since Simulate raises it to kMinDuration.
std::string ParticleSystem::CheckLoaded() const {
  if (!std::isfinite(rateOverTime) || rateOverTime < 0) {
    return "field \"rateOverTime\": expected particles per second, 0 or more, got " +
           std::to_string(rateOverTime);
  }
  // Both ends must be above 0 because Simulate divides a particle's age by its lifetime. Their
  // order is free, as Draw sorts them.
  const bool lifetimeSound = std::isfinite(startLifetime.x) && std::isfinite(startLifetime.y) &&
                             startLifetime.x > 0 && startLifetime.y > 0;
  if (!lifetimeSound) {
    return "field \"startLifetime\": expected [min, max] seconds above 0, got [" +
           std::to_string(startLifetime.x) + ", " + std::to_string(startLifetime.y) + "]";
  }
  if (!std::isfinite(duration) || duration < 0) {
    return "field \"duration\": expected seconds, 0 or more, got " + std::to_string(duration);
  }
  if (maxParticles < 0 || maxParticles > ParticleSettings::kMaxParticlesPerSystem) {
    return "field \"maxParticles\": expected 0 to " +
           std::to_string(ParticleSettings::kMaxParticlesPerSystem) + ", got " +
           std::to_string(maxParticles);
  }
  return {};
}

void ParticleSystem::Awake() {
  // A copy of a live system brings its particles along but not their place in the total.
  reported_ = 0;
  ReportCount();
}

void ParticleSystem::OnDestroy() {
  ParticleSettings::Of(context()).AddLive(-reported_);
  reported_ = 0;
}

// Sends only the difference since the last report: going from 30 particles to 25 adds -5. Call it
// after any change to the size of particles_, or the run's total drifts.
void ParticleSystem::ReportCount() {
  const int count = static_cast<int>(particles_.size());
  if (count == reported_) return;
  ParticleSettings::Of(context()).AddLive(count - reported_);
  reported_ = count;
}

int ParticleSystem::Room() const {
  const int own = std::min(maxParticles, ParticleSettings::kMaxParticlesPerSystem);
  const int count = static_cast<int>(particles_.size());
  // Replaces this system's last reported count with its present one, so the total is right even
  // before ReportCount runs. With 49990 live in all, 100 of them here and a maxParticles of 500,
  // the room is min(400, 10) = 10.
  const int total = ParticleSettings::Of(context()).liveParticles() + count - reported_;
  return std::max(0, std::min(own - count, ParticleSettings::kMaxParticlesInAll - total));
}

void ParticleSystem::OnEnable() {
  scene().Service<RenderWorld>().particleSystems.Add(this, slot_);
  // Runs on each enabling, not just the first, so switching the component back on restarts its
  // cycle.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  if (auto* world = scene().FindService<RenderWorld>()) world->particleSystems.Remove(slot_);
}

void ParticleSystem::Update() { Simulate(time().deltaTime()); }

// Restarts the cycle and drops the fraction of a particle carried over, but leaves living
// particles as they are.
void ParticleSystem::Play(bool withChildren) {
  emitting_ = true;
  played_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  if (!withChildren) return;
  std::vector<ParticleSystem*> all;
  gameObject()->GetComponentsInChildren(all);
  for (ParticleSystem* p : all) {
    // The list already covers the children, so each gets false; passing true would walk the same
    // objects again.
    if (p != this) p->Play(false);
  }
}

// Ends emission only: living particles go on moving and ageing in Simulate until their lifetimes
// run out.
void ParticleSystem::Stop(bool withChildren) {
  emitting_ = false;
  if (!withChildren) return;
  std::vector<ParticleSystem*> all;
  gameObject()->GetComponentsInChildren(all, true);
  for (ParticleSystem* p : all) {
    if (p != this) p->Stop(false);
  }
}

void ParticleSystem::Clear() {
  particles_.clear();
  ReportCount();
}

// Works whether or not the system is playing. Particles beyond the room are dropped, not
// postponed, and a count of 0 or less spawns none.
void ParticleSystem::Emit(int count) {
  Random& random = ParticleSettings::Of(context()).random();
  const int n = std::min(count, Room());
  for (int i = 0; i < n; ++i) Spawn(random);
  ReportCount();
}

void ParticleSystem::Spawn(Random& random) {
  if (!context().drawn()) {
    // Nothing shows where a particle flies or how it looks: only how long it lives counts
    // (the run's caps on live particles). It takes the same draws as a drawn one, so the
    // lifetimes and the generator's sequence are those of a drawn run.
    const int placeDraws = shape == Shape::kSphere ? 3 : 2;
    for (int i = 0; i < placeDraws; ++i) static_cast<void>(random.Value());
    static_cast<void>(Draw(random, startSpeed));
    Particle p;
    p.lifetime = Draw(random, startLifetime);
    p.startSize = p.size = Draw(random, startSize);
    p.color = startColor;
    particles_.push_back(p);
    return;
  }
  const Transform& t = transform();
  const glm::quat rotation = t.rotation();
  glm::vec3 localPosition(0);
  glm::vec3 localDirection(0, 0, 1);
  if (shape == Shape::kSphere) {
    // Uniform over the sphere's directions and through its volume.
    const float z = random.Range(-1.0f, 1.0f);
    const float phi = random.Range(0.0f, kTwoPi);
    const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
    localDirection = {ring * std::cos(phi), ring * std::sin(phi), z};
    localPosition = localDirection * (radius * std::cbrt(random.Value()));
  } else {
    // From the base disc, leaning outwards the further from the axis a particle starts.
    const float f = std::sqrt(random.Value());
    const float phi = random.Range(0.0f, kTwoPi);
    const float tilt = glm::radians(angle) * f;
    localPosition = glm::vec3(std::cos(phi), std::sin(phi), 0) * (radius * f);
    localDirection = {std::cos(phi) * std::sin(tilt), std::sin(phi) * std::sin(tilt),
                      std::cos(tilt)};
  }
  Particle p;
  p.position = t.position() + rotation * localPosition;
  p.velocity = rotation * localDirection * Draw(random, startSpeed);
  p.lifetime = Draw(random, startLifetime);
  p.startSize = p.size = Draw(random, startSize);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::EmitDuring(float from, float to, float rate, float density) {
  // The fraction left over waits for later steps. At 10 per second and steps of 0.016 s each adds
  // 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
  rateCarry_ += std::max(0.0f, rate) * density * (to - from);
  if (!std::isfinite(rateCarry_)) rateCarry_ = 0;  // a rate set in code past any float
  const float whole = std::floor(rateCarry_);
  rateCarry_ -= whole;
  // More than one system may hold is as good as the cap, and an int cannot hold every float.
  constexpr auto kMost = static_cast<float>(ParticleSettings::kMaxParticlesPerSystem);
  Emit(whole >= kMost ? ParticleSettings::kMaxParticlesPerSystem : static_cast<int>(whole));
  for (const ParticleBurst& b : bursts) {
    // The window includes from but not to, so a burst on the border of two steps fires once. A
    // burst timed at the cycle's end or later does not fire.
    if (b.count <= 0 || b.time < from || b.time >= to) continue;
    // Must come before the minimum of one below, which would otherwise let a particle through at
    // density 0.
    if (density <= 0) continue;
    // Scaled bursts keep at least one particle, so a thinned effect still shows.
    const int n = std::max(1, static_cast<int>(std::lround(static_cast<float>(b.count) * density)));
    Emit(n);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (!(seconds > 0)) return;
  const float fall = gravityModifier * kGravity * seconds;
  // Where nothing draws, a particle only ages.
  const bool drawn = context().drawn();
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (!drawn) {
      ++i;
      continue;
    }
    p.velocity.y -= fall;
    p.position += p.velocity * seconds;
    const float k = p.age / p.lifetime;
    p.color = startColor + (endColor - startColor) * k;
    p.size = p.startSize * (1 + (endSize - 1) * k);
    ++i;
  }
  ReportCount();

  const float cycle = std::max(duration, kMinDuration);
  const float density = ParticleSettings::Of(context()).density();
  float left = seconds;
  // A frame spans a few cycles at most; the bound keeps a tiny cycle from stalling the frame.
  for (int guard = 0; emitting_ && left > 0 && guard < 100000; ++guard) {
    const float step = std::min(left, cycle - cycleTime_);
    EmitDuring(cycleTime_, cycleTime_ + step, rateOverTime, density);
    cycleTime_ += step;
    left -= step;
    if (cycleTime_ >= cycle) {
      cycleTime_ = 0;
      if (!looping) emitting_ = false;
    }
  }

  if (destroyWhenDone && played_ && !isAlive()) Destroy(gameObject());
}

}  // namespace gk
