// GameObject: components, children, the active flag and deep copies.
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace gk {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then components, so no component outlives the object it sits on.
  children_.clear();
  components_.clear();
}

bool GameObject::IsGone(const Component& c) { return c.destroyed_; }

// Only sets flags: nothing is freed and no life token ends here, so a Ref to a marked object still
// reaches it.
void GameObject::MarkTreeDestroyed(GameObject& object) {
  object.destroyed_ = true;
  for (auto& c : object.components_) c->destroyed_ = true;
  for (auto& child : object.children_) MarkTreeDestroyed(*child);
}

// Reads the parent's cached flag, not the whole chain, so a parent must store its new value before
// its children recompute theirs.
void GameObject::UpdateActiveInHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // then nothing below changes either
  activeInHierarchy_ = now;
  for (auto& child : children_) child->UpdateActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Taken before the flag changes, because PropagateActive compares old with new. Under an
  // inactive parent, SetActive(true) leaves both false and the scene hears nothing.
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  UpdateActiveInHierarchy();
  PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
  const bool now = activeInHierarchy();
  if (scene_ && now != wasActive) scene_->ActiveChanged(*this, now);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = AttachUnawoken(std::move(component));
  if (scene_ && activeInHierarchy()) scene_->Wake(*c);
}

Component* GameObject::AttachUnawoken(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  // A part added to an object already marked for removal goes with it; left unmarked, the
  // scene would keep a pointer to it after the sweep frees the object.
  if (destroyed_) c->destroyed_ = true;
  components_.push_back(std::move(component));
  // Without a scene, registration waits until SetSceneRecursive hands one down.
  if (scene_) scene_->Register(*c);
  return c;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  child->parent_ = this;
  child->transform_.parent_ = &transform_;
  GameObject* raw = child.get();
  if (const std::uint32_t w = raw->transform_.watchedBelow_) transform_.CountWatchers(w);
  raw->UpdateActiveInHierarchy();
  if (destroyed_) MarkTreeDestroyed(*raw);  // as for components: it goes with its parent
  children_.push_back(std::move(child));
  if (raw->scene_ != scene_) raw->SetSceneRecursive(scene_);
}

std::unique_ptr<GameObject> GameObject::ReleaseChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  assert(it != children_.end() && "not a child of this object");
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  for (GameObject* o = this; o; o = o->parent_) ++o->departuresBelow_;
  owned->parent_ = nullptr;
  owned->transform_.parent_ = nullptr;
  owned->UpdateActiveInHierarchy();
  if (const std::uint32_t w = owned->transform_.watchedBelow_) {
    transform_.CountWatchers(-static_cast<std::int64_t>(w));
  }
  return owned;
}

// A null scene only clears the pointers. Otherwise an object's components register before those of
// its children.
void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  if (scene) {
    for (auto& c : components_) scene->Register(*c);
  }
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

namespace {

using CopyList = std::vector<std::pair<const Object*, Object*>>;  // original -> copy

// Re-points references into the original tree at the copy's parts. The list is sorted by
// the original's address.
class RemapVisitor final : public FieldVisitor {
 public:
  explicit RemapVisitor(const CopyList& copies) : copies_(copies) {}
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, glm::vec2&) override {}
  void Field(const char*, glm::vec3&) override {}
  void Field(const char*, glm::vec4&) override {}
  void Field(const char*, glm::ivec2&) override {}
  void Field(const char*, Prefab&) override {}
  void Field(const char*, RefBase& ref, RefCast) override {
    const Object* target = ref.raw();
    if (!target) return;
    auto it = std::lower_bound(
        copies_.begin(), copies_.end(), target,
        [](const auto& entry, const Object* o) { return std::less<const Object*>()(entry.first, o); });
    if (it != copies_.end() && it->first == target) ref.Reset(it->second);
  }
  void Struct(const char*, Reflectable& value) override { value.Reflect(*this); }
  void List(const char*, ListAccess& list) override {
    for (std::size_t i = 0; i < list.size(); ++i) list.VisitElement(*this, i);
  }

 private:
  const CopyList& copies_;  // original -> copy, by the original's address
};

void RemapTree(GameObject& object, RemapVisitor& remap) {
  for (const auto& c : object.components()) c->Reflect(remap);
  for (const auto& child : object.children()) RemapTree(*child, remap);
}

// The parts of a tree: its objects and their components.
std::size_t PartsOf(const GameObject& object) {
  std::size_t n = 1 + object.components().size();
  for (const auto& child : object.children()) n += PartsOf(*child);
  return n;
}

}  // namespace

std::unique_ptr<GameObject> GameObject::CopyTree(const GameObject& src, CopyList& copies) {
  auto dst = std::make_unique<GameObject>(src.name());
  copies.emplace_back(&src, dst.get());
  dst->tag = src.tag;
  dst->layer = src.layer;
  dst->SetActive(src.activeSelf());
  dst->transform().SetLocalPosition(src.transform().localPosition());
  dst->transform().SetLocalRotation(src.transform().localRotation());
  dst->transform().SetLocalScale(src.transform().localScale());
  dst->components_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    if (c->destroyed()) continue;
    Component* copy = dst->AttachUnawoken(c->Clone());
    copies.emplace_back(c.get(), copy);
  }
  dst->children_.reserve(src.children_.size());
  for (const auto& child : src.children_) {
    if (child->destroyed()) continue;
    dst->AdoptChild(CopyTree(*child, copies));
  }
  return dst;
}

std::unique_ptr<GameObject> GameObject::CloneTree() const {
  // One list for the whole tree (a goblin's figure has dozens of parts), searched by address.
  CopyList copies;
  copies.reserve(PartsOf(*this));
  auto copy = CopyTree(*this, copies);
  std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
    return std::less<const Object*>()(a.first, b.first);
  });
  RemapVisitor remap(copies);
  RemapTree(*copy, remap);
  return copy;
}

}  // namespace gk
