// Transform: world values from the chain of parents, and re-parenting.
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace gk {

// Local scale applies first, then rotation, then translation, and each parent's matrix multiplies
// from the left up to the root. The product is rebuilt on every call, so its cost grows with
// depth.
glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  // A world point becomes local through the inverse of the parent's whole matrix, so no scale in
  // the parent chain may be zero.
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Touch();
}

glm::quat Transform::ChildRotation() const {
  // Reads parent_ unchecked: rotation() calls this only when there is a parent.
  return glm::normalize(parent_->rotation() * localRotation_);
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parent();
  // Solves parent * local = world for local; normalizing keeps rounding errors from building up.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  Touch();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  SetPosition(p);
  SetRotation(r);
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplies per axis and ignores rotation: a scale of (3,1,1) under a parent of (2,1,1) gives
  // (6,1,1), even if the child is turned.
  return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
  localRotation_ = EulerToQuat(d);
  Touch();
}
glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

glm::vec3 Transform::forward() const { return rotation() * kForward; }
glm::vec3 Transform::right() const { return rotation() * kRight; }
glm::vec3 Transform::up() const { return rotation() * kUp; }

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = EulerToQuat(eulerDegrees);
  if (space == Space::kSelf) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  // A squared length below 1e-12 means an axis shorter than 1e-6, too short to normalize, so the
  // rotation stays unchanged.
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::kSelf) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
  const glm::vec3 d = worldPoint - position();
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, worldUp));
}

void Transform::SetForward(const glm::vec3& direction) {
  if (glm::dot(direction, direction) < 1e-12f) return;
  SetRotation(LookRotation(direction, kUp));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

std::size_t Transform::childCount() const { return owner_->children_.size(); }

Transform* Transform::GetChild(std::size_t index) const {
  // The check disappears when NDEBUG is defined, so callers must keep the index below
  // childCount().
  assert(index < owner_->children_.size() && "child index out of range");
  return &owner_->children_[index]->transform_;
}

Transform* Transform::Find(std::string_view name) const {
  // "Panel/Play" splits into "Panel" and, for the recursive call, "Play". Without a slash, substr
  // takes the whole name.
  const std::size_t slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  for (const auto& c : owner_->children_) {
    if (c->name() != first) continue;
    if (slash == std::string_view::npos) return &c->transform_;
    // Same-named siblings: the first one whose subtree has the rest of the path.
    if (Transform* found = c->transform_.Find(name.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at this transform, so it counts as a child of itself; SetParent's assert
  // relies on that to reject an object as its own parent.
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::AddWatcher(PlacementWatcher& watcher) {
  if (!watcher_) {
    watcher_ = &watcher;
  } else {
    moreWatchers_.push_back(&watcher);
  }
  CountWatchers(1);
}

void Transform::RemoveWatcher(PlacementWatcher& watcher) {
  if (watcher_ == &watcher) {
    // The next one moves up, so the order of the rest stays as they were added.
    watcher_ = nullptr;
    if (!moreWatchers_.empty()) {
      watcher_ = moreWatchers_.front();
      moreWatchers_.erase(moreWatchers_.begin());
    }
  } else {
    auto it = std::find(moreWatchers_.begin(), moreWatchers_.end(), &watcher);
    // An unknown watcher returns before the counts change, which keeps watchedBelow_ equal to the
    // watchers actually registered.
    if (it == moreWatchers_.end()) return;
    moreWatchers_.erase(it);
  }
  CountWatchers(-1);
}

void Transform::CountWatchers(std::int64_t delta) {
  // A watcher new to this branch has not been told yet.
  for (GameObject* o = owner_; o; o = o->parent_) {
    o->transform_.watchedBelow_ = static_cast<std::uint32_t>(o->transform_.watchedBelow_ + delta);
    o->transform_.told_ = false;
  }
}

void Transform::NotifyWatchers() {
  // Set before the callbacks, so a watcher that calls WatcherCaughtUp from inside PlacementChanged
  // is not overruled afterwards.
  told_ = true;
  std::uint32_t own = 0;
  if (watcher_) {
    watcher_->PlacementChanged();
    own = 1 + static_cast<std::uint32_t>(moreWatchers_.size());
    // PlacementChanged must not add or remove watchers on this transform, since that could
    // invalidate this loop.
    for (PlacementWatcher* w : moreWatchers_) w->PlacementChanged();
  }
  // With two watchers here and one on a child, watchedBelow_ is 3 and own is 2, so the walk goes
  // on; at 2 it would end here.
  if (watchedBelow_ == own) return;  // none further down
  for (const auto& child : owner_->children_) {
    Transform& t = child->transform_;
    if (t.watchedBelow_ != 0 && !t.told_) t.NotifyWatchers();
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  assert((!newParent || !newParent->IsChildOf(*this)) && "cannot parent an object under itself");
  // World values are read while the old parent chain is still in place; after the move the same
  // calls would use the new one.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();

  // Holds ownership between release and adoption, so the object outlives the gap.
  std::unique_ptr<GameObject> self;
  if (owner_->parent_) {
    self = owner_->parent_->ReleaseChild(owner_);
  } else {
    assert(owner_->scene_ && "a root outside any scene has no owner to release it from");
    self = owner_->scene_->ReleaseRoot(owner_);
  }
  Scene* scene = owner_->scene_;
  if (newParent) {
    newParent->owner_->AdoptChild(std::move(self));
  } else {
    // Only a former child gets here, because a root given no parent has already returned.
    scene->AdoptRoot(std::move(self));
  }
  if (worldPositionStays) {
    // These setters convert through parent(), so they must run after the adoption.
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 ps = newParent ? newParent->lossyScale() : glm::vec3(1);
    // A world scale of 2 under a parent scale of 4 becomes a local 0.5. The parent's scale must be
    // nonzero on each axis.
    localScale_ = worldScale / ps;
  }
  Touch();  // a new parent moves the world placement even when the local values stay
  owner_->PropagateActive(wasActive);
  // An object marked with its old parent and moved out from under it must still be swept.
  if (owner_->destroyed_ && scene && (!newParent || !newParent->owner_->destroyed_)) {
    scene->ListDestroyed(*owner_);
  }
}

}  // namespace gk
