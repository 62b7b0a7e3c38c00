// Engine: the frame loop.
#include "engine/app/engine.h"

namespace gk {

// context_ is declared before scenes_, so it already exists when scenes_ takes a reference to it
// here.
Engine::Engine(SceneSource source, std::vector<std::string> buildOrder)
    : scenes_(context_, std::move(source), std::move(buildOrder)) {
  context_.Set<Engine>(this);
  context_.Set<SceneManager>(&scenes_);
}

Engine::~Engine() = default;

void Engine::Redraw() {
  if (Scene* scene = scenes_.active(); scene && draw) draw(*scene);
}

void Engine::Frame(float unscaledSeconds) {
  if (Scene* shown = scenes_.active()) {
    // Runs before BeginFrame, so the hooks get the scene that was on show, not one a pending
    // switch brings in.
    for (auto& hook : frameStart) hook(*shown);
  }
  scenes_.BeginFrame();
  Time& time = context_.time();
  const int steps = time.BeginFrame(unscaledSeconds);
  // Asked for again because BeginFrame may have replaced the scene.
  if (Scene* scene = scenes_.active()) {
    scene->StartPending();
    for (int i = 0; i < steps; ++i) {
      time.BeginFixedStep();
      scene->FixedUpdate();
      time.EndFixedStep();
    }
    for (auto& hook : beforeUpdate) hook(*scene);
    scene->Update();
    scene->RunRoutinesAndDelayedCalls();
    scene->LateUpdate();
    if (draw) draw(*scene);
    scene->Sweep();
  }
  // Outside the scene check, so this work runs even in a frame without an active scene.
  for (auto& hook : endOfFrame) hook();
}

}  // namespace gk
