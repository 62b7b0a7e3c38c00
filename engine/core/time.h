// Time: the scaled game clock, the frame and physics-step durations and the time scale.
// At time scale 0 the scaled clock stands still and no physics step runs.
#pragma once

#include <cstdint>

namespace gk {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;  // one physics step of scaled time
  static constexpr int kMaxStepsPerFrame = 8;      // a slow frame cannot spiral
  static constexpr float kMaxFrameTime = 0.25f;    // longer frames are clamped

  // Scaled game time in seconds; inside a physics step, the time of that step.
  [[nodiscard]] float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  [[nodiscard]] double timePrecise() const { return inFixedStep_ ? fixedTime_ : time_; }
  // Scaled duration of this frame; inside a physics step, the step's duration.
  [[nodiscard]] float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
  [[nodiscard]] float fixedDeltaTime() const { return kFixedDeltaTime; }
  [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
  [[nodiscard]] float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] std::int64_t frameCount() const { return frameCount_; }
  [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }

  // A clock as a run starts with (time 0, no frame yet, time scale 1), for a play that must
  // begin exactly as a fresh run does; the real time goes on.
  void RestartClock();

  // The frame loop's side. REQUIRES: called once per frame, in this order.
  // Begins a frame of `unscaledSeconds` real time; returns the number of physics steps owed.
  int BeginFrame(float unscaledSeconds);
  // Enters and leaves one of the owed physics steps.
  void BeginFixedStep();
  void EndFixedStep() { inFixedStep_ = false; }

 private:
  double time_ = 0;              // scaled clock at the current frame
  double fixedTime_ = 0;         // scaled clock of the physics steps taken
  double unscaledTime_ = 0;      // real time since start
  float deltaTime_ = 0;          // scaled duration of the current frame
  float unscaledDeltaTime_ = 0;  // real duration of the current frame
  float timeScale_ = 1;          // 0 pauses the game
  std::int64_t frameCount_ = 0;  // frames begun so far
  bool inFixedStep_ = false;     // true while physics steps run
};

}  // namespace gk
