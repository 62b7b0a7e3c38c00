// FrameGatherer: walks a scene's RenderWorld into a RenderFrame.
#include "engine/render/frame_gatherer.h"

#include "engine/core/scene.h"
#include "engine/render/ambient_light.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"

namespace gk {

namespace {

// Fills `out` from one camera. The combined matrix is projection times view, so a world point goes
// through the view first, then the projection.
void FillCamera(Camera& camera, const Display& display, CameraView& out) {
  out.valid = true;
  out.view = camera.worldToCameraMatrix();
  out.projection = camera.projectionMatrix();
  out.viewProjection = out.projection * out.view;
  out.position = camera.transform().position();
  out.forward = glm::normalize(camera.transform().forward());
  out.clearColor = camera.backgroundColor;
  out.orthographic = camera.orthographic;
  out.orthographicSize = camera.orthographicSize;
  out.nearClip = camera.nearClipPlane;
  out.farClip = camera.farClipPlane;
  out.width = display.width;
  out.height = display.height;
}

}  // namespace

// Finds the batch whose six key values all match, or appends one. Materials are compared by
// address, so two materials with equal colours still get separate batches. The returned reference
// holds only until the next call, because appending may move the vector's elements.
MeshBatch& FrameGatherer::BatchFor(MeshKind mesh, const Material& material, bool unlit,
                                   bool translucent, bool castShadows, bool receiveShadows) {
  auto matches = [&](const MeshBatch& b) {
    return b.mesh == mesh && b.material == &material && b.unlit == unlit &&
           b.translucent == translucent && b.castShadows == castShadows &&
           b.receiveShadows == receiveShadows;
  };
  std::vector<MeshBatch>& batches = frame_.batches;
  // The index outlives a gathering, and the bounds check covers the first call, when there are no
  // batches yet.
  if (lastBatch_ < batches.size() && matches(batches[lastBatch_])) return batches[lastBatch_];
  for (std::size_t i = 0; i < batches.size(); ++i) {
    if (matches(batches[i])) {
      lastBatch_ = i;
      return batches[i];
    }
  }
  MeshBatch& made = batches.emplace_back();
  made.mesh = mesh;
  made.material = &material;
  made.unlit = unlit;
  made.translucent = translucent;
  made.castShadows = castShadows;
  made.receiveShadows = receiveShadows;
  lastBatch_ = batches.size() - 1;
  return made;
}

const RenderFrame& FrameGatherer::Gather(Scene& scene) {
  RenderWorld& world = scene.Service<RenderWorld>();
  Context& context = scene.context();
  const Display& display = Display::Of(context);

  // Starting from a fresh view keeps last frame's camera from showing through when the scene has
  // no main camera; the display size is filled in either way.
  frame_.camera = CameraView{};
  frame_.camera.width = display.width;
  frame_.camera.height = display.height;
  if (Camera* camera = Camera::main(scene)) FillCamera(*camera, display, frame_.camera);

  // Without a usable light, `frame_.light` keeps its earlier values, so readers must check
  // `hasLight` first.
  frame_.hasLight = false;
  for (Light* light : world.lights.items()) {
    if (light->destroyed()) continue;
    frame_.hasLight = true;
    frame_.light.direction = light->direction();
    frame_.light.color = glm::vec3(light->color) * light->intensity;
    frame_.light.shadows = light->shadows;
    break;
  }
  frame_.ambient = glm::vec3(AmbientLight::kDefaultColor);
  for (AmbientLight* ambient : world.ambientLights.items()) {
    if (ambient->destroyed()) continue;
    frame_.ambient = glm::vec3(ambient->color) * ambient->intensity;
    break;
  }

  // Only the instances are dropped. The batches stay with their keys and buffers for reuse, so a
  // kind no longer drawn remains as an empty batch.
  for (MeshBatch& b : frame_.batches) b.instances.clear();
  above_.Begin();
  for (MeshRenderer* r : world.renderers.items()) {
    if (r->destroyed()) continue;
    const Material& drawn = r->drawnMaterial();
    // Instance copies are grouped under their shared source, but the flags come from the copy: a
    // copy with alpha 0.5 of an opaque material lands in a translucent batch that still points at
    // the source.
    const Material& group = drawn.source() ? *drawn.source() : drawn;  // r->groupMaterial()
    MeshBatch& batch = BatchFor(r->mesh, group, drawn.unlit(), drawn.translucent(),
                                r->castShadows, r->receiveShadows);
    // Colour and emission travel with each instance because the batch's material may be the
    // source, whose values can differ from the copy's.
    batch.instances.push_back(
        {r->worldMatrix(above_), drawn.color(), glm::vec4(drawn.emission(), 0)});
  }

  frame_.particles.clear();
  for (ParticleSystem* system : world.particleSystems.items()) {
    if (system->destroyed()) continue;
    for (const Particle& p : system->particles())
      frame_.particles.push_back({p.position, p.size, p.color});
  }

  // The lists read as empty when their shapes belong to an older frame, so assigning them also
  // clears the previous picture's shapes.
  const DebugDraw& debug = DebugDraw::Of(context);
  frame_.debugLines.assign(debug.lines().begin(), debug.lines().end());
  frame_.debugTriangles.assign(debug.triangles().begin(), debug.triangles().end());
  frame_.debugCubes.assign(debug.cubes().begin(), debug.cubes().end());
  return frame_;
}

}  // namespace gk
