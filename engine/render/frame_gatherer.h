// FrameGatherer: collects a scene's RenderFrame. The drawing layer keeps one gatherer and
// calls Gather once per picture (in the Engine's draw hook, after LateUpdate):
//
//   gk::FrameGatherer gatherer;                      // kept across frames
//   const gk::RenderFrame& frame = gatherer.Gather(scene);
//   for (const gk::MeshBatch& b : frame.batches) if (!b.instances.empty()) /* one draw */;
//
// What counts: enabled components on active objects that are not destroyed. The main camera
// (Camera::main) gives the view, the first enabled Light the light, the first enabled
// AmbientLight the ambient colour; the debug overlay is the run's DebugDraw. Gathering reuses
// the frame's buffers, so after the first frames it does not allocate.
#pragma once

#include "engine/render/render_frame.h"
#include "engine/render/world_matrices.h"

namespace gk {

class Scene;

class FrameGatherer {
 public:
  // Fills and returns this gatherer's frame for `scene`.
  const RenderFrame& Gather(Scene& scene);
  [[nodiscard]] const RenderFrame& frame() const { return frame_; }

 private:
  MeshBatch& BatchFor(MeshKind mesh, const Material& material, bool unlit, bool translucent,
                      bool castShadows, bool receiveShadows);

  RenderFrame frame_;          // reused from frame to frame
  WorldMatrices above_;        // the renderers' parents' matrices, once per gathering
  std::size_t lastBatch_ = 0;  // the batch used last: runs of one kind are common
};

}  // namespace gk
