// RegisterPhysicsComponents: makes the colliders (SphereCollider, BoxCollider,
// CapsuleCollider) known to scene and template files.
#pragma once

namespace gk {

class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace gk
