// Runs a scene through whole frames the way the frame loop does, for the render tests.
#pragma once

#include "engine/core/scene.h"

namespace gk::test {

inline void RunFrame(Scene& s, float dt = 1.0f / 60) {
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
}

inline void RunFrames(Scene& s, int frames, float dt = 1.0f / 60) {
  for (int i = 0; i < frames; ++i) RunFrame(s, dt);
}

}  // namespace gk::test
