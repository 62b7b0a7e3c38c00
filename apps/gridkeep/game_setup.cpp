// GameSetup: the scene files and the scene to start in.
#include "apps/gridkeep/game_setup.h"

#include <filesystem>

#include "apps/common/assets_folder.h"
#include "engine/app/scene_file_source.h"
#include "engine/core/context.h"
#include "game/campaign/progress_keys.h"
#include "game/editor/user_levels.h"
#include "game/level/level_check.h"
#include "game/register_components.h"

namespace gridkeep {

namespace fs = std::filesystem;

namespace {

// A background build whose finished level must pass the same checks as one loaded at once.
class CheckedLevelJob final : public gk::SceneBuildJob {
 public:
  // Takes ownership of the inner job, which must not be null because the other methods call
  // through it unchecked.
  explicit CheckedLevelJob(std::unique_ptr<gk::SceneBuildJob> inner) : inner_(std::move(inner)) {}
  float Step() override { return inner_->Step(); }
  [[nodiscard]] bool finished() const override { return inner_->finished(); }
  // Levels are checked here because the scene is complete only once the inner job hands it over. A
  // build without a scene goes back unchanged, keeping the inner job's own error.
  gk::SceneBuild Take() override {
    gk::SceneBuild built = inner_->Take();
    if (!built.scene) return built;
    // A level that fails the check is withheld: the caller gets a null scene with the check's
    // message, just as for a failed build.
    if (std::string error = gk::CheckLevel(*built.scene); !error.empty())
      return gk::SceneBuild{nullptr, error};
    return built;
  }

 private:
  std::unique_ptr<gk::SceneBuildJob> inner_;  // the build being checked
};

// The inner source is moved into the returned function, so it lives as long as that function and
// can start many jobs.
gk::StagedSceneSource CheckedStagedLevelSource(gk::StagedSceneSource inner) {
  return [inner = std::move(inner)](gk::Context& context, const std::string& name,
                                    int index) -> std::unique_ptr<gk::SceneBuildJob> {
    std::unique_ptr<gk::SceneBuildJob> job = inner(context, name, index);
    // A null job is passed on as null; wrapped, it would look like a real job and crash at its
    // first Step.
    if (!job) return job;
    return std::make_unique<CheckedLevelJob>(std::move(job));
  };
}

}  // namespace

GameSetup ChooseScenes(const std::string& assetsFolder, const std::string& startScene) {
  GameSetup setup;
  if (assetsFolder.empty()) {
    setup.error = gk::options::AssetsSearchedWhere();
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
  if (start.empty()) {
    setup.error = assetsFolder + "/scenes/scenes.json lists no scene to start in";
    return setup;
  }
  if (std::string reserved = gk::ReservedSceneNameProblem(list.scenes); !reserved.empty()) {
    setup.error = assetsFolder + "/scenes/scenes.json: " + reserved;
    return setup;
  }
  std::error_code ec;
  const bool ownScene = start == gk::UserLevels::kEditorScene || gk::UserLevels::IsUserLevelScene(start);
  if (!ownScene && !fs::is_regular_file(fs::path(assetsFolder) / "scenes" / (start + ".json"), ec)) {
    setup.startSceneMissing = true;
    setup.missingWhy = "no file " + assetsFolder + "/scenes/" + start + ".json; the scene list has";
    for (const std::string& name : list.scenes) setup.missingWhy += " " + name;
  }
  // Levels are checked as they load, exactly as in the headless runner; a missing file is
  // reported by the loader.
  // The level editor and the player's own levels (the data folder's levels/) come first.
  setup.source = gk::UserLevelSource(gk::CheckedLevelSource(gk::MakeFileSceneSource(assetsFolder)),
                                     assetsFolder);
  setup.staged = CheckedStagedLevelSource(gk::MakeStagedFileSceneSource(assetsFolder));
  setup.buildOrder = list.scenes;
  setup.firstScene = start;
  return setup;
}

}  // namespace gridkeep
