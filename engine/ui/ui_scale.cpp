// UiScale: the steps and the choice of one for a display.
#include "engine/ui/ui_scale.h"

#include <cmath>  // Required for: std::abs

#include "engine/core/context.h"

namespace gk {

UiScale& UiScale::Of(Context& context) {
  if (UiScale* s = context.Find<UiScale>()) return *s;
  return context.Own<UiScale>();
}

int UiScale::StepFor(float pixelsPerPoint) {
  if (!(pixelsPerPoint > 0)) return 100;  // unknown (or NaN): the plain size
  int best = kSteps[0];
  for (int step : kSteps) {
    if (std::abs(static_cast<float>(step) / 100 - pixelsPerPoint) <
        std::abs(static_cast<float>(best) / 100 - pixelsPerPoint))
      best = step;
  }
  return best;
}

bool UiScale::IsStep(int percent) {
  for (int step : kSteps) {
    if (step == percent) return true;
  }
  return false;
}

}  // namespace gk
