// GameObject: a named thing in a scene with a transform, a tag, a layer, an active flag,
// components, and children that it owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace gk {

class Component;
class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  static constexpr const char* kRefTypeName = "GameObject";  // how files and messages name it

  std::string tag = "Untagged";  // compared by the game ("Enemy", "Tower")
  int layer = 0;                 // 0..31, for physics queries

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }
  // The scene the object lives in; nullptr for a template.
  [[nodiscard]] Scene* scene() const { return scene_; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  // Kept up to date as the object or a parent changes (SetActive, re-parenting).
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activating wakes components that have not had their Awake yet; OnEnable and OnDisable
  // follow the change of activeInHierarchy.
  void SetActive(bool active);
  [[nodiscard]] bool CompareTag(const std::string& t) const { return tag == t; }
  [[nodiscard]] bool destroyed() const { return destroyed_; }

  // Adds a new component. In a scene it wakes at once when the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Takes a made component (scene loading, copies); does not wake it.
  Component* AttachUnawoken(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) found.push_back(t);
    }
    return found;
  }
  // Depth first, this object first; inactive children too when includeInactive.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  // This object first, then up its parents: the nearest T.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent()) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const {
    return children_;
  }
  [[nodiscard]] GameObject* parent() const { return parent_; }
  // A scene root's place among the roots: roots made later have larger numbers.
  [[nodiscard]] std::uint64_t rootOrder() const { return rootOrder_; }
  // Counts the objects that left this object's tree: released by it or by anything below it
  // (removed by the sweep, or moved under another parent). While the count stands still, every
  // object that was below this one still is, so a plain pointer to it stays good.
  [[nodiscard]] std::uint64_t departuresBelow() const { return departuresBelow_; }

  // Takes a free tree as the last child (scene loading, copies); wakes nothing.
  void AdoptChild(std::unique_ptr<GameObject> child);

  // Deep copy of this object's tree, not yet in any scene: fields copied through each
  // component's Clone, and every reference that pointed inside this tree re-pointed at the
  // copy's own part. Components are not woken.
  [[nodiscard]] std::unique_ptr<GameObject> CloneTree() const;

 private:
  friend class Scene;
  friend class Transform;
  static bool IsGone(const Component& c);
  // Marks the object, its components and its whole subtree for removal.
  static void MarkTreeDestroyed(GameObject& object);
  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<GameObject> ReleaseChild(GameObject* child);
  void SetSceneRecursive(Scene* scene);
  void PropagateActive(bool wasActive);
  // Recomputes the cached activeInHierarchy here and below, after a change of this object's
  // flag or parent.
  void UpdateActiveInHierarchy();
  // The copy of `src`'s tree that CloneTree makes, before its references are re-pointed;
  // `copies` gets each original part beside its copy, in the order they were made.
  static std::unique_ptr<GameObject> CopyTree(const GameObject& src,
                                              std::vector<std::pair<const Object*, Object*>>& copies);

  // The scene first: what a component's every step reads of its object (its scene's clock,
  // its transform's placement) then shares a cache line as far as it can.
  Scene* scene_ = nullptr;                              // owner of the root, or nullptr
  Transform transform_{*this};                          // placement, relative to parent_
  GameObject* parent_ = nullptr;                        // nullptr for a scene root
  std::vector<std::unique_ptr<Component>> components_;  // in order of addition
  std::vector<std::unique_ptr<GameObject>> children_;   // in order of adoption
  bool activeSelf_ = true;                              // the object's own flag
  bool activeInHierarchy_ = true;                       // this flag and every parent's
  bool destroyed_ = false;                              // marked by Destroy
  std::uint64_t rootOrder_ = 0;                         // scene root: when it became one
  std::uint64_t departuresBelow_ = 0;                   // objects that left this tree
};

}  // namespace gk

// Component is needed by the templates above; it includes this header back at its end.
#include "engine/core/component.h"
