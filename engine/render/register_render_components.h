// RegisterRenderComponents: makes the drawing components (Camera, MeshRenderer,
// MaterialPalette, Light, AmbientLight, ParticleSystem, Animator) known to scene and template
// files by type name.
#pragma once

namespace gk {

class ComponentRegistry;

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace gk
