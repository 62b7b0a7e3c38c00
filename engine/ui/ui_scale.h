// UiScale: the player's interface scale for the run: how many pixels a canvas unit may take at
// most. Canvases that scale with the screen take the screen's share as before, but no more
// than this, so at 100 % a large window shows the cards at their own size with more of the
// field between them, and 150 % or 200 % make them larger on a dense display. The share the
// screen gives stays the upper bound: whatever the setting, the cards fit the screen as the
// layouts were made to.
//
// A run without one (tests, headless runs) scales with the screen alone.
#pragma once

namespace gk {

class Context;

class UiScale {
 public:
  static constexpr int kSteps[] = {100, 125, 150, 200};  // the settings offered, in percent

  int percent = 100;  // one of kSteps

  [[nodiscard]] float factor() const { return static_cast<float>(percent) / 100.0f; }

  // The run's scale: the one in the context, else a new one at 100 % put there.
  static UiScale& Of(Context& context);
  // The step nearest to a display's pixels per point (96 dpi counting as 1): 1.0 gives 100,
  // 1.5 gives 150, 2 and more give 200.
  [[nodiscard]] static int StepFor(float pixelsPerPoint);
  [[nodiscard]] static bool IsStep(int percent);
};

}  // namespace gk
