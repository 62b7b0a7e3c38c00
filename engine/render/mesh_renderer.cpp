// MeshRenderer: material resolution and registration for drawing.
#include "engine/render/mesh_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/render_world.h"
#include "engine/render/world_matrices.h"

namespace gk {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      mesh(other.mesh),
      materialName(other.materialName),
      color(other.color),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows) {
  // A copy shares the same shared material and takes its own copies of private ones.
  if (other.private_) {
    private_ = std::make_unique<Material>(*other.private_);
    shared_ = private_.get();
  } else {
    shared_ = other.shared_;
  }
  if (other.instance_) instance_ = std::make_unique<Material>(*other.instance_);
  resolvedName_ = other.resolvedName_;
  resolvedColor_ = other.resolvedColor_;
  explicitShared_ = other.explicitShared_;
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::Reflect(FieldVisitor& v) {
  GK_FIELD(v, mesh);
  GK_FIELD(v, materialName);
  GK_FIELD(v, color);
  GK_FIELD(v, castShadows);
  GK_FIELD(v, receiveShadows);
}

void MeshRenderer::Awake() { Resolve(); }

void MeshRenderer::OnEnable() { scene().Service<RenderWorld>().renderers.Add(this, slot_); }

void MeshRenderer::OnDisable() {
  if (auto* world = scene().FindService<RenderWorld>()) world->renderers.Remove(slot_);
}

void MeshRenderer::Resolve() {
  if (explicitShared_) return;
  if (shared_ && materialName == resolvedName_) {
    // Code that builds objects sets the fields after AddComponent has woken the renderer:
    // a private material follows `color`, a named one stays as its first definer made it.
    if (private_ && color != resolvedColor_) {
      private_->SetColor(color);
      resolvedColor_ = color;
    }
    return;
  }
  if (shared_) instance_.reset();  // the name changed: a copy of the old material goes
  MaterialLibrary& library = MaterialLibrary::Of(context());
  resolvedName_ = materialName;
  resolvedColor_ = color;
  if (!materialName.empty()) {
    private_.reset();
    shared_ = &library.Acquire(materialName, color);
    return;
  }
  // Private: grouped for drawing under the library's default material.
  private_ = std::make_unique<Material>(library.defaultMaterial().MakeInstance());
  private_->SetColor(color);
  shared_ = private_.get();
}

Material& MeshRenderer::sharedMaterial() {
  Resolve();
  return *shared_;
}

void MeshRenderer::SetSharedMaterial(Material& shared) {
  explicitShared_ = true;
  shared_ = &shared;
  private_.reset();
  instance_.reset();
}

Material& MeshRenderer::material() {
  Material& shared = sharedMaterial();
  if (!instance_) instance_ = std::make_unique<Material>(shared.MakeInstance());
  return *instance_;
}

const Material& MeshRenderer::drawnMaterial() {
  Material& shared = sharedMaterial();
  return instance_ ? *instance_ : shared;
}

const glm::mat4& MeshRenderer::worldMatrix(WorldMatrices& above) {
  // Every change of a transform is stamped with the run's next change count, so the build
  // holds while nothing from here up was stamped after it. Re-parenting stamps the moved
  // transform too.
  bool current = worldBuilt_;
  for (const Transform* t = &transform(); current && t; t = t->parent())
    current = t->lastChange() <= worldBuiltAt_;
  if (!current) {
    const Transform* parent = transform().parent();
    world_ = parent ? above.Of(*parent) * WorldMatrices::Local(transform())
                    : WorldMatrices::Local(transform());
    worldBuiltAt_ = Transform::changeCount();
    worldBuilt_ = true;
  }
  return world_;
}

const Material& MeshRenderer::groupMaterial() {
  const Material& drawn = drawnMaterial();
  return drawn.source() ? *drawn.source() : drawn;
}

}  // namespace gk
