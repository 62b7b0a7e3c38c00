// AmbientLight: registration.
#include "engine/render/ambient_light.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace gk {

void AmbientLight::Reflect(FieldVisitor& v) {
  GK_FIELD(v, color);
  GK_FIELD(v, intensity);
}

// Hands slot_ to the list, and OnDisable passes the same slot_ back to Remove, so the two calls
// must stay paired.
void AmbientLight::OnEnable() { scene().Service<RenderWorld>().ambientLights.Add(this, slot_); }

void AmbientLight::OnDisable() {
  // When the lookup gives null, there is no list to leave and slot_ stays untouched.
  if (auto* world = scene().FindService<RenderWorld>()) world->ambientLights.Remove(this, slot_);
}

}  // namespace gk
