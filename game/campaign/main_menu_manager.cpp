// MainMenuManager: the switch to the menu scene.
#include "game/campaign/main_menu_manager.h"

#include "engine/app/scene_manager.h"
#include "engine/core/context.h"

namespace gk {

void MainMenuManager::Play() {
  if (auto* scenes = context().Find<SceneManager>()) scenes->LoadScene(kMenuScene);
}

}  // namespace gk
