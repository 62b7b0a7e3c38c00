// Engine: one run of the game. Owns the shared services and the scene manager and runs
// frames in the order every component relies on:
//   apply a pending scene switch; Start new components; the physics steps owed; Update;
//   routines and delayed calls; LateUpdate; draw; sweep destroyed objects; end-of-frame work
//   (input edges cleared, preferences written).
// The windowed front end (engine/sdl) and the headless driver both call Frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/scene_manager.h"
#include "engine/core/context.h"

namespace gk {

class Engine {
 public:
  Engine(SceneSource source, std::vector<std::string> buildOrder);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  [[nodiscard]] Context& context() { return context_; }
  [[nodiscard]] SceneManager& scenes() { return scenes_; }
  [[nodiscard]] Scene* activeScene() const { return scenes_.active(); }

  // Runs one frame of `unscaledSeconds` real time.
  void Frame(float unscaledSeconds);

  // Draws the active scene again without running a frame (a display faster than the game's
  // frames shows the latest state): the draw hook only.
  void Redraw();

  // Work that engine services add around the scene's phases. frameStart runs first, on the
  // scene shown until now (the window's pointer pass, so input acts at the frame's start);
  // beforeUpdate after the physics steps and before Update (user-interface events); draw
  // between LateUpdate and the sweep; endOfFrame last.
  std::vector<std::function<void(Scene&)>> frameStart;
  std::vector<std::function<void(Scene&)>> beforeUpdate;
  std::function<void(Scene&)> draw;
  std::vector<std::function<void()>> endOfFrame;

  // Quitting: the front ends stop their loop once this is set.
  void Quit() { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }

 private:
  Context context_;             // destroyed last: scenes and services refer to it
  SceneManager scenes_;         // the running scene
  bool quitRequested_ = false;  // set by Quit
};

// Runs frames of a fixed length without a window: tests and gridkeep-sim.
class HeadlessDriver {
 public:
  explicit HeadlessDriver(Engine& engine, float frameSeconds = 1.0f / 60)
      : engine_(engine), frameSeconds_(frameSeconds) {}
  void RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) engine_.Frame(frameSeconds_);
  }
  // Runs frames until `done` holds or `maxFrames` have run; true when `done` held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !engine_.quitRequested(); ++i) {
      if (done()) return true;
      engine_.Frame(frameSeconds_);
    }
    return done();
  }
  [[nodiscard]] float frameSeconds() const { return frameSeconds_; }

 private:
  Engine& engine_;      // the run being driven
  float frameSeconds_;  // the fixed frame time
};

}  // namespace gk
