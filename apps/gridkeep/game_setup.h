// GameSetup: where the gridkeep program gets its scenes. This is the seam between the window
// front end and the game: with the game's scene files present (assets/scenes/scenes.json and
// the file of the scene to start in), scenes load from files and levels pass the same checks as
// in the headless runner; without them the program says what is missing and stops.
#pragma once

#include <string>
#include <vector>

#include "engine/app/scene_manager.h"

namespace gridkeep {

struct GameSetup {
  gk::SceneSource source;
  gk::StagedSceneSource staged;  // background loads
  std::vector<std::string> buildOrder;
  std::string firstScene;  // the scene to start in
  std::string error;       // the scene list exists but cannot be read
  bool startSceneMissing = false;  // the scene asked for has no file (the caller names where
                                   // the name came from)
  std::string missingWhy;          // then: the file looked for and the levels there are
};

// Chooses the files in `assetsFolder` (empty when none was found: apps/common/assets_folder.h
// says where the programs look), as said above. `startScene` is the --level asked for, or empty for the
// first scene of the list.
[[nodiscard]] GameSetup ChooseScenes(const std::string& assetsFolder,
                                     const std::string& startScene);

}  // namespace gridkeep
