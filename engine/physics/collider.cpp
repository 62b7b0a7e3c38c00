// Collider: registration with the scene's physics world and the cached world shape.
#include "engine/physics/collider.h"

#include <atomic>

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace gk {
namespace {

std::atomic<std::uint64_t> nextCreationOrder{1};  // run-wide, so orders never repeat

}  // namespace

Collider::Collider() : creationOrder_(nextCreationOrder.fetch_add(1)) {}

// Registration and cache state are not copied: the copy starts outside any world with
// shapeVersion_ at 0, which forces a shape build on first use.
Collider::Collider(const Collider& other)
    : Component(other),
      center(other.center),
      isTrigger(other.isTrigger),
      creationOrder_(nextCreationOrder.fetch_add(1)) {}

Collider::~Collider() {
  // Remove sets world_ to null, so this does nothing if OnDisable or OnDestroy already
  // unregistered the collider.
  if (world_) world_->Remove(*this);
}

void Collider::Reflect(FieldVisitor& v) {
  GK_FIELD(v, center);
  GK_FIELD(v, isTrigger);
}

void Collider::OnEnable() {
  if (world_ || !gameObject() || !gameObject()->scene()) return;
  scene().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

void Collider::OnDestroy() {
  if (world_) world_->Remove(*this);
}

int Collider::layer() const { return gameObject() ? gameObject()->layer : 0; }

Collider::Placement Collider::ChildPlacement(const Transform& t) {
  Placement p;
  p.root = false;
  p.matrix = t.localToWorldMatrix();
  p.position = glm::vec3(p.matrix[3]);
  p.rotation = t.rotation();
  p.lossyScale = t.lossyScale();
  return p;
}

bool Collider::MovedSinceShape() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // A parent's change counts too, since it moves this shape without touching the object's own
    // transform.
    if (t->lastChange() > shapeStamp_) return true;
  }
  return false;
}

void Collider::PlacementChanged() {
  moved_ = true;
  // A direct query can clear moved_ while the slot is still listed, so queued_ separately keeps
  // the slot from being listed twice before the next refresh.
  if (world_ && !queued_) {
    queued_ = true;
    world_->Moved(slot_);
  }
}

void Collider::RebuildWorldShape() const {
  shapeStamp_ = Transform::changeCount();
  moved_ = false;
  if (world_) gameObject()->transform().WatcherCaughtUp();  // the next move tells us again
  worldBounds_ = ComputeWorldShape();
  // PhysicsWorld::Update compares this with the version it filed to decide whether the grid entry
  // is stale.
  ++shapeVersion_;
}

Bounds Collider::bounds() const {
  EnsureWorldShape();
  return worldBounds_;
}

bool Collider::OverlapsSphere(const glm::vec3& sphereCenter, float radius) const {
  // Written as a negation so that NaN is rejected along with negative radii; zero passes.
  if (!(radius >= 0)) return false;
  EnsureWorldShape();
  return CachedOverlapsSphere(sphereCenter, radius);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, float& distance,
                       glm::vec3& normal) const {
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !(maxDistance >= 0)) return false;
  EnsureWorldShape();
  // Unit length makes distance a world length: direction (0, 0, 2) goes in as (0, 0, 1), so a
  // surface 3 units ahead reports 3, not 1.5.
  return CachedRaycast(ray.origin, ray.direction / len, maxDistance, distance, normal);
}

}  // namespace gk
