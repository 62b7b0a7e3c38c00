// Component: the forwarding of a component's helpers to its object and scene.
#include "engine/core/component.h"

#include <cassert>

#include "engine/core/scene.h"

namespace gk {

Transform& Component::transform() const {
  assert(gameObject_ && "component used before it was attached to an object");
  return gameObject_->transform();
}

Scene& Component::scene() const {
  // Two conditions: an owner, and an owner that is in a scene. context(), time() and the other
  // helpers that go through scene() need both.
  assert(gameObject_ && gameObject_->scene() && "component is not in a scene (a template?)");
  return *gameObject_->scene();
}

Context& Component::context() const { return scene().context(); }
Time& Component::time() const { return scene().time(); }

bool Component::isActiveAndEnabled() const {
  // gameObject_ is tested before it is used, so an unattached component gets false here, where
  // transform() would assert.
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Runs after enabled_ changes and before the hooks, so OnEnable and OnDisable find the flag and
  // the scene's lists already updated.
  if (gameObject_ && gameObject_->scene()) gameObject_->scene()->Relist(*this);
  // Before Awake has run, or on an inactive object, only the flag and the listing change; no hook
  // is called.
  if (!awoken_ || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (enabled) {
    OnEnable();
  } else {
    OnDisable();
  }
}

// Passing *this makes this component the routine's owner, which is how StopAllRoutines can name
// the ones to end.
void Component::StartRoutine(Routine routine) { scene().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { scene().StopRoutines(*this); }

void Component::RegisterOperation(const std::string& name, std::function<void()> operation) {
  for (auto& [n, op] : operations_) {
    if (n == name) {
      // Registering a name again replaces its callable, so names stay unique in operations_ and
      // CallOperation has at most one match.
      op = std::move(operation);
      return;
    }
  }
  operations_.emplace_back(name, std::move(operation));
}

void Component::Invoke(const std::string& name, float delaySeconds) {
  scene().Invoke(*this, name, delaySeconds);
}

void Component::CancelInvoke(const std::string& name) { scene().CancelInvoke(*this, name); }

bool Component::CallOperation(const std::string& name) {
  for (auto& [n, op] : operations_) {
    if (n == name) {
      op();
      return true;
    }
  }
  return false;
}

GameObject* Component::Instantiate(const Prefab& prefab, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent) const {
  return scene().Instantiate(prefab, position, rotation, parent);
}

void Component::Destroy(GameObject* object) const { scene().Destroy(object); }
void Component::Destroy(Component* component) const { scene().Destroy(component); }

}  // namespace gk
