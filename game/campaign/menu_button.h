// MenuButton: binds a main-menu button to its handler by name, since scene files bind no
// listeners: "Play" (load the selected level), "PlayVariant" (the same, for its variant), "Shop"
// and "CloseShop" (the upgrade panel), "Settings" and "CloseSettings" (the sound settings panel),
// "Buy" (the selected upgrade), "Quit", "MainMenu" (back to the menu scene) and "Create" (the
// level editor).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace gk {

class MenuButton : public Component {
  GK_COMPONENT(MenuButton)

  std::string action;  // which handler the button's clicks call

  void Reflect(FieldVisitor& v) override;
  [[nodiscard]] std::string CheckLoaded() const override;
  void Awake() override;

  [[nodiscard]] static bool IsKnownAction(const std::string& action);
  // Runs the action's handler on the scene's component for it; false when there is none.
  static bool Run(Scene& scene, const std::string& action);
};

}  // namespace gk
