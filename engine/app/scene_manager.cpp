// SceneManager: scene switches at frame boundaries, and background loads.
#include "engine/app/scene_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/data/asset_name.h"

namespace gk {

namespace {
constexpr int kBackgroundFrames = 4;  // a background load spreads over this many frames
}

// `source` builds a whole scene in one call and serves LoadNow, BuildUnwoken and background loads
// until SetStagedSource supplies a stepped one. Nothing is built here, so active() stays null
// until the first successful load.
SceneManager::SceneManager(Context& context, SceneSource source, std::vector<std::string> buildOrder)
    : context_(context), source_(std::move(source)), buildOrder_(std::move(buildOrder)) {}

bool SceneManager::IsValidSceneName(const std::string& name) { return IsValidAssetName(name); }

// The first match wins when a name is listed twice, and a name outside the list gives -1. Build
// still passes such a name on, so a scene need not be listed to be loaded.
int SceneManager::IndexOf(const std::string& name) const {
  auto it = std::find(buildOrder_.begin(), buildOrder_.end(), name);
  return it == buildOrder_.end() ? -1 : static_cast<int>(it - buildOrder_.begin());
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!IsValidSceneName(name)) {
    lastError_ = "scene name \"" + name + "\" refused: only letters, digits, '_' and '-' are allowed";
    std::fprintf(stderr, "gridkeep: %s\n", lastError_.c_str());
    return false;
  }
  // Only the name is kept, so true means well formed and queued; a failing build shows up in the
  // next BeginFrame. A second request in the same frame overwrites the first.
  pending_ = name;
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    lastError_ = "scene index " + std::to_string(buildIndex) + " is not in the scene list";
    std::fprintf(stderr, "gridkeep: %s\n", lastError_.c_str());
    return false;
  }
  return LoadScene(buildOrder_[static_cast<std::size_t>(buildIndex)]);
}

std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!IsValidSceneName(name)) {
    LoadScene(name);  // reports the refusal
    return nullptr;
  }
  if (background_) {
    // A newer request takes over; the older one's handle must still come to an end.
    background_->error_ = "replaced by the load of \"" + name + "\"";
    background_->done_ = true;
  }
  // The manager and the caller share this object, so the caller can read the outcome after the
  // manager has let go of it.
  background_ = std::make_shared<SceneLoad>();
  background_->name_ = name;
  background_->framesLeft_ = kBackgroundFrames;
  return background_;
}

SceneBuild SceneManager::Build(const std::string& name) {
  if (!IsValidSceneName(name)) return {nullptr, "scene name \"" + name + "\" refused"};
  return source_(context_, name, IndexOf(name));
}

// REQUIRES: built.scene is not null, which the callers check first, since the hook and AwakeAll
// use it unconditionally. The hook runs before AwakeAll so that it can prepare the scene before
// components wake.
void SceneManager::Activate(SceneBuild built) {
  // The old scene goes first, so its OnDestroy calls run before the new scene's Start.
  active_.reset();
  active_ = std::move(built.scene);
  lastError_.clear();
  if (onSceneLoaded) onSceneLoaded(*active_);
  active_->AwakeAll();
}

std::string SceneManager::LoadNow(const std::string& name) {
  SceneBuild built = Build(name);
  // A failed build returns before Activate, which is what keeps the running scene alive.
  if (!built.scene) {
    lastError_ = built.error;
    std::fprintf(stderr, "gridkeep: %s\n", built.error.c_str());
    return built.error;
  }
  Activate(std::move(built));
  return {};
}

void SceneManager::BeginFrame() {
  if (!pending_.empty()) {
    std::string name;
    // The request is emptied before loading, so a LoadScene call made while the new scene wakes is
    // kept for the next frame. A background load does not advance in this frame and goes on in the
    // next one.
    name.swap(pending_);
    LoadNow(name);
    return;
  }
  if (!background_) return;
  if (staged_) return StepStaged();
  SceneLoad& load = *background_;
  // The whole build happens in the first frame, and the others only count down. With 4 frames the
  // progress reads 0.25, 0.5, 0.75 and 1, and the switch comes with the last.
  if (load.framesLeft_ == kBackgroundFrames) {
    load.built_ = Build(load.name_);
    if (!load.built_.scene) return FailBackground(load.built_.error);
  }
  --load.framesLeft_;
  load.progress_ = std::min(1.0f, 1.0f - static_cast<float>(load.framesLeft_) / kBackgroundFrames);
  if (load.framesLeft_ > 0) return;
  // Moving the handle out clears background_ before the scene wakes, so a LoadSceneAsync call from
  // a waking component starts a fresh load.
  std::shared_ptr<SceneLoad> finished = std::move(background_);
  finished->done_ = true;
  Activate(std::move(finished->built_));
}

void SceneManager::FailBackground(const std::string& error) {
  SceneLoad& load = *background_;
  load.error_ = error;
  lastError_ = error;
  std::fprintf(stderr, "gridkeep: %s\n", error.c_str());
  load.done_ = true;
  // The reset must stay last: `load`, and `error` when it comes from load.built_, live inside the
  // object that this may destroy.
  background_.reset();
}

void SceneManager::StepStaged() {
  SceneLoad& load = *background_;
  // The job is created on the first frame of the load and takes its first step in that same frame.
  if (!load.job_) {
    load.job_ = staged_(context_, load.name_, IndexOf(load.name_));
    if (!load.job_) return FailBackground("scene \"" + load.name_ + "\" cannot be built in steps");
  }
  // Below 1 until the switch itself, which is the last piece of the work.
  load.progress_ = std::clamp(load.job_->Step(), 0.0f, 0.99f);
  if (!load.job_->finished()) return;
  SceneBuild built = load.job_->Take();
  load.job_.reset();
  if (!built.scene) return FailBackground(built.error);
  std::shared_ptr<SceneLoad> finished = std::move(background_);
  finished->progress_ = 1;
  finished->done_ = true;
  Activate(std::move(built));
}

}  // namespace gk
