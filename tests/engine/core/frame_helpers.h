// The frame loop's phases in the engine's order, for core tests that run scenes by hand.
#pragma once

#include "engine/core/scene.h"

namespace gk::testing_core {

// One frame of `dt` real seconds; returns the number of physics steps it ran.
inline int RunFrame(Scene& s, float dt = 1.0f / 60) {
  const int steps = s.time().BeginFrame(dt);
  s.StartPending();
  for (int i = 0; i < steps; ++i) {
    s.time().BeginFixedStep();
    s.FixedUpdate();
    s.time().EndFixedStep();
  }
  s.Update();
  s.RunRoutinesAndDelayedCalls();
  s.LateUpdate();
  s.Sweep();
  return steps;
}

}  // namespace gk::testing_core
