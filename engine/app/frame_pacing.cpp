// FramePacing: real time into whole frames.
#include "engine/app/frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"

namespace gk {

FramePacing& FramePacing::Of(Context& context) {
  if (FramePacing* p = context.Find<FramePacing>()) return *p;
  return context.Own<FramePacing>();
}

void FramePacing::SetSpeed(int speed) { speed_ = std::clamp(speed, 1, kMaxSpeed); }

int FramePacing::FramesFor(double realSeconds) {
  if (!(realSeconds > 0)) return 0;  // no time (or a clock gone backwards): nothing owed
  owed_ += realSeconds;
  // A hair under a whole frame counts as one: clocks that tick at the display's rate drift.
  constexpr double kSlack = 1e-4;
  auto owed = static_cast<std::int64_t>(std::floor(owed_ / kFrameSeconds + kSlack));
  owed_ = std::max(0.0, owed_ - static_cast<double>(owed) * kFrameSeconds);
  if (owed > kMaxFramesPerShown) {
    dropped_ += owed - kMaxFramesPerShown;
    owed = kMaxFramesPerShown;
  }
  return static_cast<int>(owed) * speed_;
}

void FramePacing::NoteShownFrame(double realSeconds) {
  if (!(realSeconds > 0)) return;
  constexpr double kStretch = 0.5;
  stretchSeconds_ += realSeconds;
  ++stretchPictures_;
  if (stretchSeconds_ < kStretch) return;
  shownRate_ = stretchPictures_ / stretchSeconds_;
  stretchSeconds_ = 0;
  stretchPictures_ = 0;
}

}  // namespace gk
