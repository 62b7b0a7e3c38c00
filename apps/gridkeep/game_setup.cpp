// GameSetup: finding the assets and choosing between the game's files and the demo.
#include "apps/gridkeep/game_setup.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "engine/app/scene_file_source.h"
#include "engine/audio/register_audio_components.h"
#include "engine/core/context.h"
#include "engine/physics/register_physics_components.h"
#include "engine/render/register_render_components.h"
#include "engine/sdl/demo_scene.h"
#include "engine/ui/ui_components.h"
#include "game/register_components.h"

namespace gridkeep {

namespace fs = std::filesystem;

std::string FindAssetsFolder() {
  std::vector<fs::path> candidates;
  if (char* base = SDL_GetBasePath()) {
    const fs::path exe(base);
    SDL_free(base);
    candidates.push_back(exe / "assets");
    candidates.push_back(exe / ".." / ".." / "assets");  // build-*/apps/gridkeep -> repository
    candidates.push_back(exe / ".." / "assets");
  }
  candidates.push_back(fs::current_path() / "assets");
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c / "scenes" / "scenes.json", ec))
      return fs::weakly_canonical(c, ec).string();
  }
  return {};
}

GameSetup ChooseScenes(const std::string& assetsFolder, const std::string& startScene) {
  GameSetup setup;
  auto useDemo = [&setup](std::string why) {
    setup.source = gk::sdl::DemoScene::Source();
    setup.buildOrder = {gk::sdl::DemoScene::kName};
    setup.firstScene = gk::sdl::DemoScene::kName;
    setup.demo = true;
    setup.note = std::move(why);
  };
  if (assetsFolder.empty()) {
    useDemo("no assets/scenes/scenes.json found; showing the demo scene");
    return setup;
  }
  gk::SceneList list = gk::ReadSceneList(assetsFolder);
  if (!list.error.empty()) {
    setup.error = list.error;
    return setup;
  }
  const std::string start = !startScene.empty()   ? startScene
                            : list.scenes.empty() ? ""
                                                  : list.scenes.front();
  std::error_code ec;
  if (start.empty() ||
      !fs::is_regular_file(fs::path(assetsFolder) / "scenes" / (start + ".json"), ec)) {
    useDemo("scene \"" + start + "\" has no file in " + assetsFolder +
            "/scenes yet; showing the demo scene");
    setup.firstScene = gk::sdl::DemoScene::kName;
    return setup;
  }
  setup.source = gk::MakeFileSceneSource(assetsFolder);
  setup.staged = gk::MakeStagedFileSceneSource(assetsFolder);
  setup.buildOrder = list.scenes;
  setup.firstScene = start;
  return setup;
}

void RegisterAllComponents(gk::Context& context) {
  gk::RegisterRenderComponents(context.components());
  gk::RegisterUiComponents(context.components());
  gk::RegisterAudioComponents(context.components());
  gk::RegisterPhysicsComponents(context.components());
  gk::RegisterGameComponents(context);
}

}  // namespace gridkeep
