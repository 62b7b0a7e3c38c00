// Whole frames for the render tests, on the core tests' frame loop.
#pragma once

#include "engine/core/frame_helpers.h"

namespace gk::test {

inline void RunFrame(Scene& s, float dt = 1.0f / 60) { testing_core::RunFrame(s, dt); }

inline void RunFrames(Scene& s, int frames, float dt = 1.0f / 60) {
  for (int i = 0; i < frames; ++i) testing_core::RunFrame(s, dt);
}

}  // namespace gk::test
