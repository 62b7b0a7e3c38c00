// BattleCameraLock: what the placement tool needs of the battle camera: freezing it while a
// tower is dragged, and the platform flags that choose the pointer. The battle camera
// component provides it; the tool finds it in its scene.
#pragma once

namespace gk {

class BattleCameraLock {
 public:
  virtual ~BattleCameraLock() = default;
  virtual void BlockMovement() = 0;
  virtual void UnblockMovement() = 0;
  // Touch control: the first touch is the pointer.
  [[nodiscard]] virtual bool Android() const = 0;
  // Mouse control: the mouse is the pointer.
  [[nodiscard]] virtual bool PC() const = 0;
};

}  // namespace gk
