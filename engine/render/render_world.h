// RenderWorld: the per-scene lists of what draws: cameras, lights, ambient lights, mesh
// renderers and particle systems. Components join when they are enabled on an active object
// and leave when disabled or destroyed, so the gathering of a frame walks only live drawables.
// Reached through scene.Service<RenderWorld>().
#pragma once

#include <cassert>
#include <vector>

#include "engine/render/render_slot.h"

namespace gk {

class AmbientLight;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Scene;

// An unordered list with O(1) removal: the last entry moves into the freed place.
template <class T>
class SlotList {
 public:
  void Add(T* item, RenderSlot& slot) {
    if (slot.listed()) return;
    slot.index = static_cast<int>(items_.size());
    items_.push_back(item);
    slots_.push_back(&slot);
  }
  void Remove(RenderSlot& slot) {
    if (!slot.listed()) return;
    const auto i = static_cast<std::size_t>(slot.index);
    assert(i < items_.size() && slots_[i] == &slot && "RenderSlot of another list");
    items_[i] = items_.back();
    slots_[i] = slots_.back();
    slots_[i]->index = static_cast<int>(i);
    items_.pop_back();
    slots_.pop_back();
    slot.index = -1;
  }
  [[nodiscard]] const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;           // the listed components
  std::vector<RenderSlot*> slots_;  // their slots, to fix the index of a moved entry
};

// Cameras, lights and ambient lights keep the order in which they were enabled (the first one
// wins where one counts); renderers and particle systems are unordered.
template <class T>
class OrderedList {
 public:
  void Add(T* item, RenderSlot& slot) {
    if (slot.listed()) return;
    slot.index = 0;
    items_.push_back(item);
  }
  void Remove(T* item, RenderSlot& slot) {
    if (!slot.listed()) return;
    std::erase(items_, item);
    slot.index = -1;
  }
  [[nodiscard]] const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;  // in order of enabling
};

class RenderWorld {
 public:
  explicit RenderWorld(Scene& scene) : scene_(&scene) {}

  OrderedList<Camera> cameras;
  OrderedList<Light> lights;
  OrderedList<AmbientLight> ambientLights;
  SlotList<MeshRenderer> renderers;
  SlotList<ParticleSystem> particleSystems;

  [[nodiscard]] Scene& scene() const { return *scene_; }

 private:
  Scene* scene_;  // the owner
};

}  // namespace gk
