// SceneManager: which scene runs, and switching to another one. A switch asked for during a
// frame happens at the start of the next frame; a background load builds the next scene over
// several frames while the current one keeps running, with a progress fraction and a done flag.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"

namespace gk {

// The outcome of building a scene: the scene, or a message saying what is wrong.
struct SceneBuild {
  std::unique_ptr<Scene> scene;
  std::string error;  // empty on success
};

// Builds a scene by name, all at once, without waking it (the manager wakes it when it
// becomes the running scene). The file loader of engine/data is one; tests add
// scenes built in code.
using SceneSource = std::function<SceneBuild(Context&, const std::string& name, int buildIndex)>;

// A scene built in steps, so a background load can spread the work over frames (read and
// parse in one frame, templates in the next ones, the objects in the last).
class SceneBuildJob {
 public:
  virtual ~SceneBuildJob() = default;
  // Does the next piece of work and returns the fraction done so far, in [0, 1].
  virtual float Step() = 0;
  // True once the scene is built or the build failed.
  [[nodiscard]] virtual bool finished() const = 0;
  // The outcome. REQUIRES: finished().
  virtual SceneBuild Take() = 0;
};

// Starts a stepped build of a scene by name; see SceneManager::SetStagedSource.
using StagedSceneSource =
    std::function<std::unique_ptr<SceneBuildJob>(Context&, const std::string& name, int buildIndex)>;

// A background load in progress (see LoadSceneAsync).
class SceneLoad {
 public:
  [[nodiscard]] float progress() const { return progress_; }
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;   // the scene being built
  float progress_ = 0;  // 0 .. 1; 1 once built
  bool done_ = false;   // the switch has happened (or the load failed)
  std::string error_;   // why the load failed, if it did
  int framesLeft_ = 0;  // frames of the spread-out build still to go
  SceneBuild built_;    // the finished scene, waiting for its switch
  std::unique_ptr<SceneBuildJob> job_;  // the stepped build, when the manager has a staged source
};

class SceneManager {
 public:
  SceneManager(Context& context, SceneSource source, std::vector<std::string> buildOrder);

  // Only letters, digits, '_' and '-'; anything else is refused before any file is opened.
  [[nodiscard]] static bool IsValidSceneName(const std::string& name);

  // Asks for a switch at the start of the next frame. False (with a message on stderr) when
  // the name is refused or unknown; the running scene then stays.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // Starts building a scene over several frames; the switch happens when it is done.
  // nullptr when the name is refused.
  std::shared_ptr<const SceneLoad> LoadSceneAsync(const std::string& name);

  // Loads a scene at once and makes it the running one (program start, tests). On failure
  // the message comes back and the previous scene stays.
  std::string LoadNow(const std::string& name);

  // Builds a scene by name only to be read (a level looking up the campaign of the menu):
  // it never runs and nothing in it wakes. The message comes back on failure.
  [[nodiscard]] SceneBuild BuildUnwoken(const std::string& name) { return Build(name); }

  [[nodiscard]] Scene* active() const { return active_.get(); }
  [[nodiscard]] std::string activeName() const { return active_ ? active_->name() : ""; }
  [[nodiscard]] int activeIndex() const { return active_ ? active_->buildIndex() : -1; }
  [[nodiscard]] const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  [[nodiscard]] int IndexOf(const std::string& name) const;
  // The last load failure's message (empty when the last load worked).
  [[nodiscard]] const std::string& lastError() const { return lastError_; }

  // Background loads then build through `staged`, one step per frame, instead of building
  // at once and waiting out a fixed number of frames.
  void SetStagedSource(StagedSceneSource staged) { staged_ = std::move(staged); }

  // The frame loop's side: at the start of a frame, performs a pending switch.
  void BeginFrame();
  // Called for every scene that becomes the running one, before its components wake.
  std::function<void(Scene&)> onSceneLoaded;

 private:
  SceneBuild Build(const std::string& name);
  void Activate(SceneBuild built);
  void FailBackground(const std::string& error);
  void StepStaged();

  Context& context_;                         // services handed to every scene
  SceneSource source_;                       // builds scenes by name
  StagedSceneSource staged_;                 // builds them in steps (background loads), if set
  std::vector<std::string> buildOrder_;      // index -> name
  std::unique_ptr<Scene> active_;            // the running scene
  std::string pending_;                      // a switch asked for during this frame
  std::shared_ptr<SceneLoad> background_;    // a background load in progress
  std::string lastError_;                    // why the last load failed
};

}  // namespace gk
