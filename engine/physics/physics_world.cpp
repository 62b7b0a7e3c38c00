// PhysicsWorld: the uniform grid of colliders, its lazy refresh, and the ray and ball queries.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace gk {
namespace {

// A collider covering more cells than this is tested by every query instead (ground planes).
constexpr long kMaxCellsPerCollider = 64;
// Bounds beyond this (or not finite) are not filed in cells; keeps cell indices in range.
constexpr float kMaxCoordinate = 1.0e7f;
// Beyond this many colliders added since the last full refresh, a query does a full one.
constexpr std::size_t kMaxRecent = 256;

// Packs x into the high and z into the low 32 bits. The unsigned cast stops a negative z from
// spreading its sign into x's half: (1, -1) gives 0x1FFFFFFFF.
std::int64_t CellKey(int x, int z) {
  return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
}

// Both ends are inclusive: 0..7 by 0..7 is 64 cells, which is still filed, while 8 by 9 is 72 and
// becomes oversized.
long CellCount(int x0, int z0, int x1, int z1) {
  if (x1 < x0 || z1 < z0) return 0;
  return (static_cast<long>(x1) - x0 + 1) * (static_cast<long>(z1) - z0 + 1);
}

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Creation orders are unique, so sorting by them gives one fixed order, independent of slots and
// cells.
bool ByCreation(const Collider* a, const Collider* b) {
  return a->creationOrder() < b->creationOrder();
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : time_(&scene.time()) {}

// Colliders may outlive the world. Clearing world_ keeps their destructors from calling Remove on
// a world that is gone.
PhysicsWorld::~PhysicsWorld() {
  for (Proxy& p : proxies_) {
    if (!p.collider) continue;
    p.collider->transform().RemoveWatcher(*p.collider);
    p.collider->world_ = nullptr;
    p.collider->queued_ = false;
  }
}

// ---- membership ------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  assert(!collider.world_ && "collider registered twice");
  std::uint32_t slot = 0;
  // Freed slots are reused and entries are not shifted, so the slot numbers held in the cells and
  // lists stay valid for the other colliders.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(proxies_.size());
    proxies_.emplace_back();
  }
  proxies_[slot] = Proxy{};
  proxies_[slot].collider = &collider;
  // Brought up to date by the change stamps first: from here on the transform tells it.
  collider.EnsureWorldShape();
  collider.world_ = this;
  collider.slot_ = slot;
  collider.moved_ = false;
  collider.queued_ = false;
  collider.transform().AddWatcher(collider);
  ++liveCount_;
  File(slot);
  // The pointer is stored with the slot so that Refresh can notice when the slot has passed to
  // another collider.
  recent_.emplace_back(slot, &collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  if (collider.world_ != this) return;
  const std::uint32_t slot = collider.slot_;
  // Unfile needs the cell range stored in the proxy, so it must run before the proxy is reset.
  // moved_ and recent_ may still name the slot; Refresh checks for that.
  Unfile(slot);
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
  collider.transform().RemoveWatcher(collider);
  collider.world_ = nullptr;
  collider.queued_ = false;
  --liveCount_;
}

void PhysicsWorld::Moved(std::uint32_t slot) { moved_.push_back(slot); }

std::vector<Collider*> PhysicsWorld::colliders() const {
  std::vector<Collider*> all;
  all.reserve(liveCount_);
  for (const Proxy& p : proxies_) {
    if (p.collider) all.push_back(p.collider);
  }
  std::sort(all.begin(), all.end(), ByCreation);
  return all;
}

// ---- the grid --------------------------------------------------------------------------

int PhysicsWorld::CellIndex(float coordinate) const {
  // Cast and step down for negatives: cheaper than floor, which is a library call on
  // baseline x86-64. REQUIRES: |coordinate| within kMaxCoordinate (CellRangeOf checks).
  const float scaled = coordinate * inverseCellSize_;
  // The cast rounds toward zero, which is one too high for negative fractions: -0.5 becomes 0 and
  // is stepped down to -1, while -2.0 stays -2.
  const int i = static_cast<int>(scaled);
  return scaled < static_cast<float>(i) ? i - 1 : i;
}

bool PhysicsWorld::CellRangeOf(const Bounds& b, CellRange& out) const {
#if defined(__SSE2__)
  // The four ground-plane coordinates at once: the same tests and the same rounding as the
  // one-at-a-time form below.
  const __m128 v = _mm_setr_ps(b.min.x, b.min.z, b.max.x, b.max.z);
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
  // Less-or-equal is false for NaN as well.
  const int inRange = _mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(kMaxCoordinate)));
  if (inRange != 0xF || !std::isfinite(b.min.y) || !std::isfinite(b.max.y)) return false;
  const __m128 scaled = _mm_mul_ps(v, _mm_set1_ps(inverseCellSize_));
  const __m128i truncated = _mm_cvttps_epi32(scaled);
  // Below its truncation (a negative with a fraction): one cell down; the mask is -1 there.
  const __m128i below = _mm_castps_si128(_mm_cmplt_ps(scaled, _mm_cvtepi32_ps(truncated)));
  alignas(16) int cells[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_add_epi32(truncated, below));
  out = {cells[0], cells[1], cells[2], cells[3]};
  return true;
#else
  // One test a coordinate for x and z: NaN, the infinities and the far-away all fail it.
  const bool inRange = std::abs(b.min.x) <= kMaxCoordinate && std::abs(b.max.x) <= kMaxCoordinate &&
                       std::abs(b.min.z) <= kMaxCoordinate && std::abs(b.max.z) <= kMaxCoordinate;
  if (!inRange || !std::isfinite(b.min.y) || !std::isfinite(b.max.y)) return false;
  out = {CellIndex(b.min.x), CellIndex(b.min.z), CellIndex(b.max.x), CellIndex(b.max.z)};
  return true;
#endif
}

void PhysicsWorld::File(std::uint32_t slot) {
  Proxy& p = proxies_[slot];
  p.bounds = p.collider->worldBounds();
  p.version = p.collider->shapeVersion();
  CellRange r;
  if (!CellRangeOf(p.bounds, r) || CellCount(r.x0, r.z0, r.x1, r.z1) > kMaxCellsPerCollider) {
    p.oversized = true;
    p.cells = {};
    oversized_.push_back(slot);
    return;
  }
  p.oversized = false;
  p.cells = r;
  for (int x = r.x0; x <= r.x1; ++x) {
    for (int z = r.z0; z <= r.z1; ++z) cells_[CellKey(x, z)].push_back(slot);
  }
  if (occupied_.x1 < occupied_.x0) {
    occupied_ = r;
  } else {
    occupied_.x0 = std::min(occupied_.x0, r.x0);
    occupied_.z0 = std::min(occupied_.z0, r.z0);
    occupied_.x1 = std::max(occupied_.x1, r.x1);
    occupied_.z1 = std::max(occupied_.z1, r.z1);
  }
}

void PhysicsWorld::Unfile(std::uint32_t slot) {
  Proxy& p = proxies_[slot];
  // Fills the gap with the last entry instead of shifting the rest. The order within a list is
  // free, because overlap results are sorted and ray ties go by creation order.
  auto drop = [slot](std::vector<std::uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (p.oversized) {
    drop(oversized_);
  } else {
    // Walks the range stored when the slot was filed, not one from the present bounds: the
    // collider may have moved since.
    const CellRange& r = p.cells;
    for (int x = r.x0; x <= r.x1; ++x) {
      for (int z = r.z0; z <= r.z1; ++z) {
        auto it = cells_.find(CellKey(x, z));
        if (it != cells_.end()) drop(it->second);
      }
    }
  }
  p.cells = {};
  p.oversized = false;
}

void PhysicsWorld::Update(std::uint32_t slot) {
  Proxy& p = proxies_[slot];
  const Collider& c = *p.collider;
  c.EnsureWorldShape();
  if (c.shapeVersion() == p.version) return;
  p.version = c.shapeVersion();
  const Bounds& b = c.worldBounds();
  CellRange r;
  const bool fits = CellRangeOf(b, r) && CellCount(r.x0, r.z0, r.x1, r.z1) <= kMaxCellsPerCollider;
  if (fits && !p.oversized && r == p.cells) {
    p.bounds = b;  // same cells: nothing to move
    return;
  }
  Unfile(slot);
  File(slot);
}

void PhysicsWorld::Refresh(bool full) {
  if (recent_.size() > kMaxRecent) full = true;  // cheaper to look at everything once
  // Shape fields edited by code have no change counter: look at everything once in each
  // frame and each physics step that queries (the clock differs between them).
  if (time_->frameCount() != fullFrame_ || time_->timePrecise() != fullTime_) full = true;
  if (!full) {
    // Only what moved since the last query, and the new colliders whose fields may have
    // been set since they joined.
    for (const std::uint32_t slot : moved_) {
      Proxy& p = proxies_[slot];
      if (!p.collider) continue;  // left the world since
      p.collider->queued_ = false;
      Update(slot);
    }
    moved_.clear();
    for (const auto& [slot, collider] : recent_) {
      if (proxies_[slot].collider == collider) Update(slot);
    }
    return;
  }
  // Every collider is looked at below, the listed ones among them.
  moved_.clear();
  CellRange occupied;
  for (std::uint32_t slot = 0; slot < proxies_.size(); ++slot) {
    Proxy& p = proxies_[slot];
    if (!p.collider) continue;
    p.collider->queued_ = false;
    Update(slot);
    if (p.oversized) continue;
    // Recount the occupied cells so that a far-away collider that came back does not leave
    // the ray walk a wide empty area.
    const CellRange& r = p.cells;
    if (occupied.x1 < occupied.x0) {
      occupied = r;
    } else {
      occupied.x0 = std::min(occupied.x0, r.x0);
      occupied.z0 = std::min(occupied.z0, r.z0);
      occupied.x1 = std::max(occupied.x1, r.x1);
      occupied.z1 = std::max(occupied.z1, r.z1);
    }
  }
  occupied_ = occupied;
  recent_.clear();
  fullFrame_ = time_->frameCount();
  fullTime_ = time_->timePrecise();
}

// Picks up shape fields edited after this frame's full refresh, which a partial one would miss for
// colliders that neither moved nor joined lately.
void PhysicsWorld::SyncColliders() { Refresh(true); }

void PhysicsWorld::SetCellSize(float size) {
  assert(size > 0 && "the grid's cell size must be positive");
  // Zero, negative, infinite and NaN sizes leave the grid as it was, also where asserts are
  // compiled out.
  if (!(size > 0) || !std::isfinite(size)) return;
  cellSize_ = size;
  inverseCellSize_ = 1 / size;
  // The stored ranges count cells of the old size, so everything is dropped and filed anew instead
  // of being moved one by one.
  cells_.clear();
  oversized_.clear();
  occupied_ = {};
  for (std::uint32_t slot = 0; slot < proxies_.size(); ++slot) {
    if (!proxies_[slot].collider) continue;
    proxies_[slot].collider->EnsureWorldShape();
    File(slot);
  }
}

// Gives each query its own number. A collider filed in several cells is tested at its first cell
// and skipped at the others, without a list of visited colliders to clear.
std::uint32_t PhysicsWorld::NextMark() {
  if (++mark_ == 0) {  // wrapped: old marks could collide with new ones
    for (Proxy& p : proxies_) p.mark = 0;
    mark_ = 1;
  }
  return mark_;
}

// ---- ball overlap ----------------------------------------------------------------------

void PhysicsWorld::SphereTest(std::uint32_t slot, const glm::vec3& center, float radius,
                              LayerMask layerMask) {
  Proxy& p = proxies_[slot];
  if (!p.collider || p.mark == mark_) return;
  // Marked before the layer and distance checks, so a rejected collider is not looked at again in
  // its other cells either.
  p.mark = mark_;
  Collider* c = p.collider;
  if ((layerMask & LayerBit(c->layer())) == 0) return;
  // The box distance is a cheap lower bound for the shape's distance, so most far colliders drop
  // out before the exact test.
  if (p.bounds.SqrDistance(center) > radius * radius) return;
  if (c->CachedOverlapsSphere(center, radius)) scratch_.push_back(c);
}

std::size_t PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                        std::vector<Collider*>& results, LayerMask layerMask) {
  // Emptied before the argument checks, so a refused query does not leave old results behind.
  results.clear();
  if (!(radius >= 0) || !std::isfinite(radius) || !Finite(center) || liveCount_ == 0) return 0;
  Refresh(false);
  NextMark();
  scratch_.clear();

  const Bounds query{center - glm::vec3(radius), center + glm::vec3(radius)};
  CellRange r;
  // A ball that spans more cells than there are slots is quicker to answer by testing each slot:
  // with 3 slots, a range of 2 by 2 cells already goes that way.
  const bool inCells = CellRangeOf(query, r) &&
                       CellCount(r.x0, r.z0, r.x1, r.z1) <= static_cast<long>(proxies_.size());
  if (!inCells) {
    for (std::uint32_t slot = 0; slot < proxies_.size(); ++slot) {
      SphereTest(slot, center, radius, layerMask);
    }
  } else {
    // Clipped to the occupied area to skip empty cells. If nothing is occupied, the ranges come
    // out reversed and the loops do not run.
    const int x0 = std::max(r.x0, occupied_.x0);
    const int x1 = std::min(r.x1, occupied_.x1);
    const int z0 = std::max(r.z0, occupied_.z0);
    const int z1 = std::min(r.z1, occupied_.z1);
    for (int x = x0; x <= x1; ++x) {
      for (int z = z0; z <= z1; ++z) {
        auto it = cells_.find(CellKey(x, z));
        if (it == cells_.end()) continue;
        for (std::uint32_t slot : it->second) SphereTest(slot, center, radius, layerMask);
      }
    }
    // Oversized colliders are in no cell and need their own pass; the loop over all slots above
    // already includes them.
    for (std::uint32_t slot : oversized_) SphereTest(slot, center, radius, layerMask);
  }
  std::sort(scratch_.begin(), scratch_.end(), ByCreation);
  results.assign(scratch_.begin(), scratch_.end());
  return results.size();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   LayerMask layerMask) {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, found, layerMask);
  return found;
}

// ---- rays ------------------------------------------------------------------------------

void PhysicsWorld::RayTest(std::uint32_t slot, const glm::vec3& origin, const glm::vec3& dir,
                           LayerMask layerMask, float& best, Collider*& bestCollider,
                           glm::vec3& bestNormal) {
  Proxy& p = proxies_[slot];
  if (!p.collider || p.mark == mark_) return;
  p.mark = mark_;
  Collider* c = p.collider;
  if ((layerMask & LayerBit(c->layer())) == 0) return;
  float enter = 0;
  // best serves as the maximum distance for both tests, so each hit found makes later candidates
  // cheaper to reject.
  if (!p.bounds.IntersectRay(origin, dir, best, enter)) return;
  float t = 0;
  glm::vec3 n(0);
  if (!c->CachedRaycast(origin, dir, best, t, n)) return;
  // At equal distances the older collider wins, whatever the order of testing: orders 7 and 3 both
  // hit at 12 give 3.
  const bool better = !bestCollider || t < best ||
                      (t == best && c->creationOrder() < bestCollider->creationOrder());
  if (!better) return;
  best = t;
  bestCollider = c;
  bestNormal = n;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask) {
  // A miss or a refused ray leaves a default hit, not the values of an earlier query.
  hit = RaycastHit{};
  const float len = glm::length(ray.direction);
  if (!(len > 0) || !std::isfinite(len) || !Finite(ray.origin) || !(maxDistance >= 0) ||
      liveCount_ == 0) {
    return false;
  }
  const glm::vec3 o = ray.origin;
  const glm::vec3 d = ray.direction / len;
  Refresh(false);
  NextMark();

  float best = maxDistance;
  Collider* bestCollider = nullptr;
  glm::vec3 bestNormal(0);
  // Tested before the walk: a ground hit at 20, say, already stops the walk at cells that start
  // farther away.
  for (std::uint32_t slot : oversized_)
    RayTest(slot, o, d, layerMask, best, bestCollider, bestNormal);

  // Walk the occupied cells the ray crosses in the ground plane, nearest first, until the
  // next cell starts beyond the best hit so far.
  if (occupied_.x0 <= occupied_.x1) {
    const float cs = cellSize_;
    const float minX = static_cast<float>(occupied_.x0) * cs;
    // Cell i spans i * cs to (i + 1) * cs, hence the + 1 for the far edge: cells -1..2 of size 10
    // cover -10 to 30.
    const float maxX = static_cast<float>(occupied_.x1 + 1) * cs;
    const float minZ = static_cast<float>(occupied_.z0) * cs;
    const float maxZ = static_cast<float>(occupied_.z1 + 1) * cs;
    float tStart = 0;
    float tEnd = kInfinity;
    bool crosses = true;
    // Narrows tStart..tEnd to the part of the ray between lo and hi on one axis. The swap handles
    // rays that run toward lower coordinates.
    auto clip = [&](float origin, float dir, float lo, float hi) {
      if (dir == 0) {
        if (origin < lo || origin > hi) crosses = false;
        return;
      }
      float a = (lo - origin) / dir;
      float b = (hi - origin) / dir;
      if (a > b) std::swap(a, b);
      tStart = std::max(tStart, a);
      tEnd = std::min(tEnd, b);
    };
    clip(o.x, d.x, minX, maxX);
    clip(o.z, d.z, minZ, maxZ);
    if (crosses && tStart <= tEnd && tStart <= best) {
      const glm::vec3 entry = o + d * tStart;
      // An entry point on the far edge, or off by rounding, can fall one cell outside: x = 30 with
      // cells of 10 gives 3, clamped to 2.
      int ix = std::clamp(CellIndex(entry.x), occupied_.x0, occupied_.x1);
      int iz = std::clamp(CellIndex(entry.z), occupied_.z0, occupied_.z1);
      const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
      const int stepZ = d.z > 0 ? 1 : (d.z < 0 ? -1 : 0);
      // The distance along the ray between two borders of the same axis: cells of 10 and d.x = 0.5
      // give 20.
      const float dtX = stepX ? cs / std::abs(d.x) : kInfinity;
      const float dtZ = stepZ ? cs / std::abs(d.z) : kInfinity;
      float tNextX = kInfinity;
      float tNextZ = kInfinity;
      // The first border ahead is the cell's upper edge when moving up and its lower edge when
      // moving down. In cell 0 of size 10, with o.x = 4 and d.x = 0.5, it is at (10 - 4) / 0.5 =
      // 12, the next at 32.
      if (stepX) tNextX = (static_cast<float>(stepX > 0 ? ix + 1 : ix) * cs - o.x) / d.x;
      if (stepZ) tNextZ = (static_cast<float>(stepZ > 0 ? iz + 1 : iz) * cs - o.z) / d.z;
      float tCell = tStart;
      // tCell is where the ray enters the cell. Colliders are filed in each cell their bounds
      // touch, so one that is hit nearer than best is found before tCell passes best.
      while (ix >= occupied_.x0 && ix <= occupied_.x1 && iz >= occupied_.z0 && iz <= occupied_.z1 &&
             tCell <= best) {
        auto it = cells_.find(CellKey(ix, iz));
        if (it != cells_.end()) {
          for (std::uint32_t slot : it->second) {
            RayTest(slot, o, d, layerMask, best, bestCollider, bestNormal);
          }
        }
        tCell = std::min(tNextX, tNextZ);
        // A vertical ray has no next border on either axis: it tests one cell and stops.
        if (!std::isfinite(tCell) || tCell > tEnd) break;
        // Steps over the nearer border. At a corner, where both are equal, z goes first and x
        // follows at the same distance.
        if (tNextX < tNextZ) {
          ix += stepX;
          tNextX += dtX;
        } else {
          iz += stepZ;
          tNextZ += dtZ;
        }
      }
    }
  }

  if (!bestCollider) return false;
  hit.point = o + d * best;
  hit.normal = bestNormal;
  hit.distance = best;
  hit.collider = bestCollider;
  return true;
}

RaycastHit PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, LayerMask layerMask) {
  RaycastHit hit;
  // The return value is dropped; on a miss the caller gets a default RaycastHit.
  Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
  return hit;
}

}  // namespace gk
