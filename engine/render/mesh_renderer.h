// MeshRenderer: draws one built-in shape (MeshKind) with its object's world transform.
//
// Materials: `materialName` names a shared material of the run's MaterialLibrary. A scene's
// MaterialPalette sets the shared materials' colours; a material no palette defines is made by
// the first renderer that names it, in that renderer's `color`, and later ones share it as it
// is. Without a name the renderer has a private material of its own in `color`. The fields
// may be set after AddComponent: the material follows a changed name, and a private one a
// changed colour, the next time it is asked for. Code can ask for:
//   sharedMaterial()  the shared material (or the private one): changing it changes every
//                     renderer that shares it;
//   material()        this renderer's instance: made on the first call as a copy of the
//                     shared material, and from then on used by this renderer alone.
// The drawing layer groups renderers by (shape, shared material), instance copies under the
// material they were copied from, and takes each renderer's colour per instance, so draw
// calls do not grow with the number of objects.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh_kind.h"
#include "engine/render/render_slot.h"

namespace gk {

class WorldMatrices;

class MeshRenderer : public Component {
  GK_COMPONENT(MeshRenderer)

  MeshKind mesh = MeshKind::kCube;  // the shape
  std::string materialName;         // in the MaterialLibrary; empty: a private material
  glm::vec4 color{1, 1, 1, 1};      // colour of a material this renderer creates
  bool castShadows = true;          // drawn into the light's shadow map
  bool receiveShadows = true;       // shows shadows cast on it

  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);
  ~MeshRenderer() override;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The shared material (resolved on first use).
  [[nodiscard]] Material& sharedMaterial();
  // Points this renderer at another shared material; drops its instance copy.
  void SetSharedMaterial(Material& shared);
  // This renderer's own instance copy, made on the first call.
  [[nodiscard]] Material& material();
  // What this renderer draws with: its instance copy if it has one, else the shared one.
  [[nodiscard]] const Material& drawnMaterial();
  // The material that groups this renderer for drawing (never an instance copy).
  [[nodiscard]] const Material& groupMaterial();
  [[nodiscard]] bool hasInstanceMaterial() const { return instance_ != nullptr; }
  // The object's local-to-world matrix, built again only when its transform or a parent's
  // changed since the last call: most of a scene stands still from frame to frame. The
  // parents' matrices come from `above`, shared with the renderers beside this one.
  [[nodiscard]] const glm::mat4& worldMatrix(WorldMatrices& above);

 private:
  void Resolve();

  Material* shared_ = nullptr;           // in the library, or private_.get()
  std::unique_ptr<Material> private_;    // the material of a renderer without a name
  std::unique_ptr<Material> instance_;   // the copy made by material()
  std::string resolvedName_;             // materialName when shared_ was looked up
  glm::vec4 resolvedColor_{1, 1, 1, 1};  // color when shared_ was looked up
  bool explicitShared_ = false;          // set by SetSharedMaterial: the fields no longer decide
  RenderSlot slot_;                      // place in the scene's RenderWorld while enabled
  glm::mat4 world_{1};                   // worldMatrix() as last built
  std::uint64_t worldBuiltAt_ = 0;       // the transforms' change count then
  bool worldBuilt_ = false;              // world_ holds a build
};

}  // namespace gk
