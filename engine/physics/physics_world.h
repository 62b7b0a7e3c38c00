// PhysicsWorld: the scene's collider queries. Reached through scene.Service<PhysicsWorld>();
// colliders join it when they are enabled on an active object and leave when disabled,
// deactivated or removed. Like the rest of a destroyed object, a collider marked by Destroy
// is still found until the end-of-frame sweep removes it; callers that care test
// gameObject()->destroyed().
//
// Colliders are kept in a uniform grid over the ground plane (x, z), each in the cells its
// world bounds cover; very large ones (ground planes) sit in a short list that every query
// tests. The grid is brought up to date lazily: a query first checks the run-wide transform
// change counter, and only when something moved does it re-check each collider's placement
// and move those whose cells changed. Edits of the shapes' own fields (radius, size, ...) are
// seen at once on colliders added since the last full check, and on all colliders by the first
// query of each frame and of each physics step; call SyncColliders() to see other such edits
// at once.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/ray.h"
#include "engine/physics/raycast_hit.h"

namespace gk {

class Scene;
class Time;

class PhysicsWorld {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr float kDefaultCellSize = 4.0f;

  explicit PhysicsWorld(Scene& scene);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // The nearest collider on the mask's layers that the ray enters within maxDistance (ties:
  // the earlier created). `hit` is reset to an empty hit first; false when nothing is hit.
  // A zero direction hits nothing; a ray that starts inside a shape does not see that shape.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask layerMask = kDefaultRaycastLayers);
  [[nodiscard]] RaycastHit Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                   float maxDistance = kInfinity,
                                   LayerMask layerMask = kDefaultRaycastLayers);

  // Every collider on the mask's layers that touches or overlaps the ball, in order of
  // creation. A negative or non-finite radius finds nothing.
  [[nodiscard]] std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                     LayerMask layerMask = kAllLayers);
  // The same into a caller's list (cleared first), so a query every step need not allocate.
  // Returns the number found.
  std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& results,
                            LayerMask layerMask = kAllLayers);

  // Re-checks every collider now, shape fields included.
  void SyncColliders();
  // The grid's cell edge; REQUIRES: > 0. Re-files every collider.
  void SetCellSize(float size);
  [[nodiscard]] float cellSize() const { return cellSize_; }
  // Colliders taking part, in no particular order.
  [[nodiscard]] std::size_t colliderCount() const { return liveCount_; }
  // Every collider taking part, in order of creation (tests, the debug overlay).
  [[nodiscard]] std::vector<Collider*> colliders() const;

 private:
  friend class Collider;
  struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0
    bool operator==(const CellRange&) const = default;
  };
  struct Proxy {
    Collider* collider = nullptr;  // nullptr for a free slot
    Bounds bounds;                 // world bounds when last filed
    std::uint64_t version = 0;     // the collider's shape version when last filed
    CellRange cells;               // the cells it is filed in (when not oversized)
    bool oversized = false;        // kept in oversized_ instead of the cells
    std::uint32_t mark = 0;        // the last query that looked at it
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  // A registered collider's transform (or a parent's) changed.
  void Moved(std::uint32_t slot);
  // Brings the grid up to date; `full` also re-checks colliders whose transforms did not move.
  void Refresh(bool full);
  // Brings one collider's shape and cells up to date.
  void Update(std::uint32_t slot);
  void File(std::uint32_t slot);
  void Unfile(std::uint32_t slot);
  [[nodiscard]] bool CellRangeOf(const Bounds& b, CellRange& out) const;
  [[nodiscard]] int CellIndex(float coordinate) const;
  std::uint32_t NextMark();
  // Tests one proxy against the ray; updates the best hit.
  void RayTest(std::uint32_t slot, const glm::vec3& origin, const glm::vec3& dir,
               LayerMask layerMask, float& best, Collider*& bestCollider, glm::vec3& bestNormal);
  // Tests one proxy against the ball; appends it to scratch_ when it overlaps.
  void SphereTest(std::uint32_t slot, const glm::vec3& center, float radius, LayerMask layerMask);

  const Time* time_;                      // the scene's clocks: frames and steps
  std::int64_t fullFrame_ = -1;           // frame of the last full refresh
  double fullTime_ = -1;                  // clock of the last full refresh
  std::vector<Proxy> proxies_;            // by slot; colliders keep their slot
  std::vector<std::uint32_t> freeSlots_;  // slots to reuse
  std::vector<std::uint32_t> oversized_;  // slots tested by every query
  std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;  // cell key -> slots
  CellRange occupied_;                            // cells holding colliders (recounted on refresh)
  std::size_t liveCount_ = 0;                     // registered colliders
  float cellSize_ = kDefaultCellSize;             // the grid's cell edge
  float inverseCellSize_ = 1 / kDefaultCellSize;  // 1 / cellSize_
  std::vector<std::uint32_t> moved_;              // slots of colliders moved since the last refresh
  // Colliders added since the last full refresh: code often sets a new collider's fields
  // right after AddComponent, so queries re-check these until the next full check.
  std::vector<std::pair<std::uint32_t, Collider*>> recent_;
  std::uint32_t mark_ = 0;          // the current query's mark
  std::vector<Collider*> scratch_;  // OverlapSphere's unsorted finds
};

}  // namespace gk
