// Window: the SDL2 window with its OpenGL 3.3 core context. Opening reports, as a value, why a
// window could not be had: no display at all (nothing to show it on), or a driver that gave no
// GL 3.3 context. SDL's offscreen driver (SDL_VIDEODRIVER=offscreen) counts as a display made
// on purpose: screenshots and tests draw there with Mesa's software rasteriser.
#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace gk::sdl {

struct WindowOptions {
  std::string title = "Gridkeep";
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;  // desktop-sized borderless full screen
  bool vsync = true;
  // Accept SDL's offscreen or dummy driver even when nobody asked for it by SDL_VIDEODRIVER
  // (screenshot runs draw fine without a display).
  bool allowHeadless = false;
};

class Window;

struct WindowOpen {
  std::unique_ptr<Window> window;
  bool noDisplay = false;  // there is no display to open a window on
  std::string error;       // empty on success
};

class Window {
 public:
  [[nodiscard]] static WindowOpen Open(const WindowOptions& options);
  // True when nothing says where a window could go (Linux: no X display, no Wayland socket,
  // no SDL_VIDEODRIVER named by hand). Checked before SDL probes, which would print its own
  // complaints about each display system it tries.
  [[nodiscard]] static bool NoDisplayInSight();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  [[nodiscard]] SDL_Window* handle() const { return window_; }
  [[nodiscard]] void* glContext() const { return context_; }
  // Size in pixels of the drawable area (differs from window units on high-density screens).
  [[nodiscard]] glm::ivec2 drawableSize() const;
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void Swap();
  // The video driver in use ("x11", "wayland", "offscreen", ...).
  [[nodiscard]] std::string driver() const;
  // The GL version and renderer strings, for logs and the debug overlay.
  [[nodiscard]] std::string glDescription() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;  // owned; destroyed with the Window
  void* context_ = nullptr;       // SDL_GLContext, owned
  bool fullscreen_ = false;       // as last set
};

}  // namespace gk::sdl
