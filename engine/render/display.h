// Display: the size in pixels of the area the scene is drawn into. The window front end sets
// it whenever the window changes size; headless runs keep the default 1280 x 720. Cameras
// take their aspect ratio and their screen coordinates from it, so it must be in the same
// pixels as the pointer positions that Input reports (window pixels, origin bottom-left).
#pragma once

#include <optional>

namespace gk {

class Context;

class Display {
 public:
  int width = 1280;  // pixels
  int height = 720;  // pixels
  // The window: full screen or not, as it is now (the front end keeps it up to date), and
  // its size in window units while it is a window.
  bool fullscreen = false;
  int windowWidth = 1280;
  int windowHeight = 720;
  // The window is asked to go full screen (true) or back to a window (false); the front end
  // carries the request out at its next frame and clears it.
  std::optional<bool> fullscreenRequest;
  // The display's pixels per point (its dots per inch over 96); 0 while nobody knows.
  float pixelsPerPoint = 0;

  [[nodiscard]] float aspect() const {
    return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  }

  // The run's display: the one the front end put into the context, else a new default one.
  static Display& Of(Context& context);
};

}  // namespace gk
