// Transform: where a GameObject is, relative to its parent: local position, rotation and
// scale, and the world values derived from them. Every GameObject has exactly one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

class GameObject;

// Something that keeps a cache derived from a transform's world placement (a collider's world
// shape): told whenever that transform or one of its parents changes, so that it need not
// look for itself.
class PlacementWatcher {
 public:
  virtual void PlacementChanged() = 0;

 protected:
  ~PlacementWatcher() = default;
};

class Transform {
 public:
  enum class Space { kSelf, kWorld };

  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }

  [[nodiscard]] glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
  }
  [[nodiscard]] glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    Touch();
  }
  [[nodiscard]] glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
  }
  [[nodiscard]] glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // A root's world values are its local ones: read here without a call.
  [[nodiscard]] glm::vec3 position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  }
  void SetPosition(const glm::vec3& p);
  [[nodiscard]] glm::quat rotation() const { return parent_ ? ChildRotation() : localRotation_; }
  void SetRotation(const glm::quat& r);
  [[nodiscard]] glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  [[nodiscard]] glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  [[nodiscard]] glm::vec3 forward() const;
  [[nodiscard]] glm::vec3 right() const;
  [[nodiscard]] glm::vec3 up() const;

  // Rotates by Euler angles (degrees) about the local axes, or about the world axes.
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::kSelf);
  // Rotates by `degrees` about `axis` (local axes by default).
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::kSelf);
  // Turns the forward axis towards a world point, keeping the world up as up.
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
  // Turns the forward axis along a world direction with the world up as up.
  void SetForward(const glm::vec3& direction);

  [[nodiscard]] glm::mat4 localToWorldMatrix() const;
  [[nodiscard]] glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const;

  [[nodiscard]] Transform* parent() const { return parent_; }
  // Moves the object under a new parent (nullptr: the scene's root). By default its world
  // position, rotation and scale stay as they are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] std::size_t childCount() const;
  [[nodiscard]] Transform* GetChild(std::size_t index) const;
  // The first child of that name, or nullptr. A name with '/' is a path of names through
  // children, grandchildren and so on ("Panel/Play").
  [[nodiscard]] Transform* Find(std::string_view name) const;
  [[nodiscard]] bool IsChildOf(const Transform& other) const;

  // Change stamps, so caches of world placements (the physics world's grid) can tell cheaply
  // whether anything moved: every change of any transform takes the next value of one
  // run-wide counter, and each transform keeps the value of its own latest change. Transforms
  // are changed on the game thread only, so the counter is a plain one.
  [[nodiscard]] static std::uint64_t changeCount() { return changeCounter_; }
  // The stamp of this transform's latest local change (or re-parenting); 0 if never changed.
  [[nodiscard]] std::uint64_t lastChange() const { return lastChange_; }

  // Watchers of this transform's world placement; a watcher is told of every change of this
  // transform and of its parents, re-parenting included, until it is removed.
  // REQUIRES: a watcher removes itself before it goes.
  void AddWatcher(PlacementWatcher& watcher);
  void RemoveWatcher(PlacementWatcher& watcher);
  // Once told, a watcher is not told again until it says that its cache is up to date once
  // more: a watcher of this transform calls this then, and the next change tells it again.
  // Until then further changes here and above cost no call at all.
  void WatcherCaughtUp() {
    for (Transform* t = this; t && t->told_; t = t->parent_) t->told_ = false;
  }

 private:
  friend class GameObject;
  void Touch() {
    lastChange_ = ++changeCounter_;
    if (watchedBelow_ != 0 && !told_) NotifyWatchers();
  }
  [[nodiscard]] glm::quat ChildRotation() const;
  // Tells the watchers of this transform and of every transform below it that have not been
  // told since they caught up.
  void NotifyWatchers();
  // Adds `delta` to the watcher counts of this transform and its parents.
  void CountWatchers(std::int64_t delta);

  // What a change writes and reads comes first, together, so that it touches as few cache
  // lines as it can; the parent is kept here too (as well as in the object), since every
  // world value reads it.
  inline static std::uint64_t changeCounter_ = 0;  // run-wide change count
  std::uint64_t lastChange_ = 0;                   // stamp of this transform's latest change
  glm::vec3 localPosition_{0};                     // relative to the parent
  glm::quat localRotation_{1, 0, 0, 0};            // relative to the parent
  glm::vec3 localScale_{1};                        // relative to the parent
  std::uint32_t watchedBelow_ = 0;                 // watchers here and on every transform below
  // Every watcher here and below has been told of a change and has not caught up since.
  bool told_ = false;
  Transform* parent_ = nullptr;  // the parent object's transform; set by GameObject
  GameObject* owner_;            // the object this transform places
  // Of this transform's own placement, in the order they were added: most transforms have
  // none or one, so the first is kept here and only further ones in the list.
  PlacementWatcher* watcher_ = nullptr;
  std::vector<PlacementWatcher*> moreWatchers_;
};

}  // namespace gk
