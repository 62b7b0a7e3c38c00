// MainMenuManager: one operation, Play, which goes (back) to the main menu scene by an ordinary
// load. Scenes that lead into the menu carry it.
#pragma once

#include "engine/core/component.h"

namespace gk {

class MainMenuManager : public Component {
  GK_COMPONENT(MainMenuManager)

  static constexpr const char* kMenuScene = "MainMenu";

  void Play();
};

}  // namespace gk
