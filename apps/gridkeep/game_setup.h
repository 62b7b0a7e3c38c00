// GameSetup: where the gridkeep program gets its scenes. This is the seam between the window
// front end and the game: with the game's scene files present (assets/scenes/scenes.json and
// the file of the scene to start in), scenes load from files, levels pass the same checks as in
// the headless runner, and every component type (engine and game) is registered; until then
// the built-in demo scene stands in, so the window, renderer and interface can be seen working.
#pragma once

#include <string>
#include <vector>

#include "engine/app/scene_manager.h"

namespace gridkeep {

struct GameSetup {
  gk::SceneSource source;
  gk::StagedSceneSource staged;  // background loads; empty for the demo
  std::vector<std::string> buildOrder;
  std::string firstScene;  // the scene to start in
  bool demo = false;       // the stand-in scene is used
  std::string note;        // why the demo is used, for the log
  std::string error;       // the scene list exists but cannot be read
};

// The folder holding scenes/ and templates/: next to the program, two folders up (a build
// tree), or in the working folder. Empty when none has a scene list.
[[nodiscard]] std::string FindAssetsFolder();

// Chooses files or the demo, as said above. `startScene` is the --level asked for, or empty
// for the first scene of the list; a level asked for by name never falls back to the demo.
[[nodiscard]] GameSetup ChooseScenes(const std::string& assetsFolder,
                                     const std::string& startScene);

}  // namespace gridkeep
