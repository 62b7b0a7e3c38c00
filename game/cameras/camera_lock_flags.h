// CameraLockFlags: the placement tool's view of the battle camera, for a camera that keeps its
// platform flags as fields named `Android` and `PC`. A class cannot hold a field and a function
// of one name, so the queries are answered here and the camera supplies the flags under other
// names.
#pragma once

#include "game/battlefield/battle_camera_lock.h"

namespace gk {

class CameraLockFlags : public BattleCameraLock {
 public:
  [[nodiscard]] bool Android() const final { return AndroidFlag(); }
  [[nodiscard]] bool PC() const final { return PCFlag(); }

 protected:
  [[nodiscard]] virtual bool AndroidFlag() const = 0;
  [[nodiscard]] virtual bool PCFlag() const = 0;
};

}  // namespace gk
