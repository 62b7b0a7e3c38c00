// Scenes from files: the SceneSource that builds a scene from <assets>/scenes/<Name>.json
// (templates from <assets>/templates/), its stepped form for background loads, and the scene
// list <assets>/scenes/scenes.json, which gives the build order (each scene's index):
//   ["MainMenu", "Level1", "Level2"]      or      {"scenes": ["MainMenu", "Level1"]}
// Scene names are checked before any file is opened. The file format is SceneLoader's
// (engine/data/scene_loader.h).
#pragma once

#include <string>
#include <vector>

#include "engine/app/scene_manager.h"

namespace gk {

// The build order, or why the list could not be read.
struct SceneList {
  std::vector<std::string> scenes;
  std::string error;  // empty on success
};

// Reads <assets>/scenes/scenes.json.
[[nodiscard]] SceneList ReadSceneList(const std::string& assetsDir);

// Builds scenes from <assetsDir>; the run's TemplateLibrary (in the Context) reads templates
// from <assetsDir>/templates.
[[nodiscard]] SceneSource MakeFileSceneSource(std::string assetsDir);
// The same work in steps: reading and parsing, then one template per step, then the objects.
[[nodiscard]] StagedSceneSource MakeStagedFileSceneSource(std::string assetsDir);

// Builds the scene file at `path` (a level file of the player's own, say) as scene `name`, with
// the templates of <assetsDir>/templates.
[[nodiscard]] SceneBuild BuildSceneFile(Context& context, const std::string& assetsDir,
                                        const std::string& path, const std::string& name,
                                        int buildIndex);

}  // namespace gk
