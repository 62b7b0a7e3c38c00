// Collider: the base of the shapes the physics queries see. A collider takes part while it is
// enabled on an active object: it joins its scene's PhysicsWorld on OnEnable and leaves on
// OnDisable/OnDestroy. Its world shape follows its object's transform (position, rotation,
// lossy scale); its layer is its GameObject's `layer`.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/physics/bounds.h"
#include "engine/physics/ray.h"

namespace gk {

class PhysicsWorld;

class Collider : public Component, private PlacementWatcher {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  glm::vec3 center{0};     // offset of the shape in the object's local space
  bool isTrigger = false;  // kept for scene data; queries find triggers as well

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Order of creation (copies count as created when copied); OverlapSphere sorts by it.
  [[nodiscard]] std::uint64_t creationOrder() const { return creationOrder_; }
  // The GameObject's layer.
  [[nodiscard]] int layer() const;
  // True while the collider is registered with its scene's physics world.
  [[nodiscard]] bool registered() const { return world_ != nullptr; }

  // World-space queries on this one shape, with its placement as it is now.
  [[nodiscard]] Bounds bounds() const;
  [[nodiscard]] bool OverlapsSphere(const glm::vec3& sphereCenter, float radius) const;
  // The hit distance and surface normal of a ray; false when the ray misses the shape within
  // maxDistance or starts inside it (a ray cast from inside a shape does not see that shape).
  [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, float& distance,
                             glm::vec3& normal) const;

 protected:
  // The object's world placement, worked out once per shape update: a root object's comes
  // straight from its local values, a child's from the chain of parents.
  struct Placement {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 lossyScale{1};
    bool root = true;  // no parent: Point needs no matrix
    glm::mat4 matrix;  // local to world, for children only (a root's is left unset)
    // A point of the object's local space in world space.
    [[nodiscard]] glm::vec3 Point(const glm::vec3& local) const {
      return root ? position + rotation * (lossyScale * local)
                  : glm::vec3(matrix * glm::vec4(local, 1));
    }
  };
  [[nodiscard]] Placement WorldPlacement() const {
    const Transform& t = gameObject()->transform();
    if (t.parent()) return ChildPlacement(t);
    Placement p;
    p.position = t.localPosition();
    p.rotation = t.localRotation();
    p.lossyScale = t.localScale();
    return p;
  }

  // Recomputes the cached world shape (mutable members of the shape class) from the
  // transform and the shape's fields; returns its world bounds.
  virtual Bounds ComputeWorldShape() const = 0;
  // True when the shape's own fields differ from the ones the cache was made from.
  [[nodiscard]] virtual bool ShapeFieldsChanged() const = 0;
  // The cached world shape's queries. `dir` is of unit length.
  [[nodiscard]] virtual bool CachedOverlapsSphere(const glm::vec3& c, float r) const = 0;
  [[nodiscard]] virtual bool CachedRaycast(const glm::vec3& origin, const glm::vec3& dir,
                                           float maxDistance, float& distance,
                                           glm::vec3& normal) const = 0;

 private:
  friend class PhysicsWorld;
  [[nodiscard]] static Placement ChildPlacement(const Transform& t);
  // Brings the cached world shape up to date. Its version counts the recomputations, so the
  // world can tell a shape refreshed by someone else's query from one it has filed. The cheap
  // test of a move comes before the look at the shape's own fields.
  void EnsureWorldShape() const {
    if (shapeVersion_ == 0 || (world_ ? moved_ : MovedSinceShape()) || ShapeFieldsChanged()) {
      RebuildWorldShape();
    }
  }
  void RebuildWorldShape() const;
  // The cached world shape's bounds, as of the last EnsureWorldShape.
  [[nodiscard]] const Bounds& worldBounds() const { return worldBounds_; }
  [[nodiscard]] std::uint64_t shapeVersion() const { return shapeVersion_; }
  // While registered, the transform tells us when it or a parent moves: the cache is stale,
  // and the world lists us to be re-filed.
  void PlacementChanged() override;
  // Unregistered, the cache is checked against the change stamps up the chain of parents.
  [[nodiscard]] bool MovedSinceShape() const;

  std::uint64_t creationOrder_;             // from a run-wide counter
  mutable std::uint64_t shapeStamp_ = 0;    // Transform::changeCount() when the cache was made
  mutable std::uint64_t shapeVersion_ = 0;  // number of recomputations of the cache
  mutable Bounds worldBounds_;              // the cache's world bounds
  mutable bool moved_ = false;              // registered: moved since the cache was made
  bool queued_ = false;                     // listed in world_'s moved colliders
  PhysicsWorld* world_ = nullptr;           // the world it is registered with, or nullptr
  std::uint32_t slot_ = 0;                  // its slot in world_
};

}  // namespace gk
