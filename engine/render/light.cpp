// Light: registration and direction.
#include "engine/render/light.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace gk {

void Light::Reflect(FieldVisitor& v) {
  GK_FIELD(v, color);
  GK_FIELD(v, intensity);
  GK_FIELD(v, shadows);
}

void Light::OnEnable() { scene().Service<RenderWorld>().lights.Add(this, slot_); }

// A scene without a RenderWorld has nothing to leave, so this looks one up and does nothing when
// none is found.
void Light::OnDisable() {
  if (auto* world = scene().FindService<RenderWorld>()) world->lights.Remove(this, slot_);
}

// Normalized here, so callers need not rely on forward() for the length.
glm::vec3 Light::direction() const { return glm::normalize(transform().forward()); }

}  // namespace gk
