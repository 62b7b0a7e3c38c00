// RegisterRenderComponents: one line per drawing component, by name.
#include "engine/render/register_render_components.h"

#include "engine/core/context.h"
#include "engine/render/ambient_light.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material_palette.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace gk {

// Passes each drawing component type to the registry's Add template and keeps no state of its own.
// A new drawing component needs both its header included above and its own Add call here.
void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Add<AmbientLight>();
  registry.Add<Animator>();
  registry.Add<Camera>();
  registry.Add<Light>();
  registry.Add<MaterialPalette>();
  registry.Add<MeshRenderer>();
  registry.Add<ParticleSystem>();
}

}  // namespace gk
