// HudButton: binds a HUD button to its handler by name. Scene files bind no listeners, so each
// button of the level's HUD carries one of these naming what it does: "Play", "Pause",
// "Resume", "Menu", "Retry", "NextLevel", "Remove", "Upgrade", "NextWave", "Speed" or "Target".
#pragma once

#include <string>

#include "engine/core/component.h"

namespace gk {

class HudButton : public Component {
  GK_COMPONENT(HudButton)

  std::string action;  // which handler of the HUD the button's clicks call

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  // True for the names above.
  [[nodiscard]] static bool IsKnownAction(const std::string& action);
};

}  // namespace gk
