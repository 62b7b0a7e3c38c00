// MeshRenderer: material resolution and registration for drawing.
#include "engine/render/mesh_renderer.h"

#include "engine/core/scene.h"
#include "engine/render/material_library.h"
#include "engine/render/render_world.h"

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
  if (shared_) return;
  MaterialLibrary& library = MaterialLibrary::Of(context());
  if (!materialName.empty()) {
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
  shared_ = &shared;
  private_.reset();
  instance_.reset();
}

Material& MeshRenderer::material() {
  if (!instance_) instance_ = std::make_unique<Material>(sharedMaterial().MakeInstance());
  return *instance_;
}

const Material& MeshRenderer::drawnMaterial() { return instance_ ? *instance_ : sharedMaterial(); }

const Material& MeshRenderer::groupMaterial() {
  const Material& drawn = drawnMaterial();
  return drawn.source() ? *drawn.source() : drawn;
}

}  // namespace gk
