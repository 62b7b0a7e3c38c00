// Time: the fixed-step accumulator of the frame loop.
#include "engine/core/time.h"

#include <algorithm>

namespace gk {

int Time::BeginFrame(float unscaledSeconds) {
  const float real = std::clamp(unscaledSeconds, 0.0f, kMaxFrameTime);
  ++frameCount_;
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  deltaTime_ = real * timeScale_;
  time_ += deltaTime_;
  if (timeScale_ <= 0) return 0;
  // Steps owed: every whole step of scaled time the physics clock lags behind.
  int owed = 0;
  double next = fixedTime_ + kFixedDeltaTime;
  while (next <= time_ + 1e-9 && owed < kMaxStepsPerFrame) {
    ++owed;
    next += kFixedDeltaTime;
  }
  if (owed == kMaxStepsPerFrame && next <= time_) {
    // Dropped steps: let the physics clock catch up rather than owe them forever.
    fixedTime_ = time_ - kMaxStepsPerFrame * static_cast<double>(kFixedDeltaTime);
  }
  return owed;
}

void Time::RestartClock() {
  time_ = 0;
  fixedTime_ = 0;
  deltaTime_ = 0;
  timeScale_ = 1;
  frameCount_ = 0;
  inFixedStep_ = false;
}

void Time::BeginFixedStep() {
  fixedTime_ += kFixedDeltaTime;
  inFixedStep_ = true;
}

}  // namespace gk
