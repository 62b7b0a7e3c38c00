// RegisterPhysicsComponents: the collider components, by name.
#include "engine/physics/register_physics_components.h"

#include "engine/core/context.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"

namespace gk {

// Hands each concrete collider type to the caller's registry, one Add per type; a type without a
// line here is not registered by this call.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Add<SphereCollider>();
  registry.Add<BoxCollider>();
  registry.Add<CapsuleCollider>();
}

}  // namespace gk
