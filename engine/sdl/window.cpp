// Window: SDL video start-up, GL context creation and the no-display check.
#include "engine/sdl/window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>  // Required for: dlopen (keeping the GL driver loaded under the leak checker)

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/sdl/gl.h"

#if defined(__SANITIZE_ADDRESS__)
// Leak checking with Mesa in the process: the GL driver keeps some allocations for the life of
// the process and is unloaded before the leak check runs, which then cannot even name it.
// Window::Open keeps the driver loaded, so the check can name it, and the driver's own
// allocations are suppressed by module name; leaks in our code are still reported.
// The checker's walk over the thread-local blocks at exit (use_tls) crashes its own tracer in
// processes that ran Mesa's driver, on some memory layouts and not others (seen as "Tracer
// caught signal 11" after a test had passed, with no library unloaded). So thread-local storage
// is not scanned: a block reached only from it would be named a leak, never hidden. The
// loader's own blocks for the libraries it maps are reached only from there, hence the two
// loader entries below.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n"
         "leak:libdrm\n"
         "leak:libSDL2\n"
         "leak:libicuuc\n"
         "leak:add_to_global_resize\n"
         "leak:_dl_map_object_deps\n";
}
#endif

namespace gk::sdl {
namespace {

// Under the leak checker: maps the GL driver libraries for good (RTLD_NODELETE), so later
// dlclose calls leave them in place. A library that is not there is simply not pinned.
void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool pinned = [] {
    for (const char* name :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
      dlopen(name, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    }
    return true;
  }();
  (void)pinned;
#endif
}

// True for SDL drivers that draw nowhere a person could see.
bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool Window::NoDisplayInSight() {
#if defined(__linux__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

WindowOpen Window::Open(const WindowOptions& options) {
  WindowOpen out;
  KeepGlDriverLoaded();
  if (NoDisplayInSight()) {
    if (!options.allowHeadless) {
      out.noDisplay = true;
      out.error = "no display";
      return out;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");  // a screenshot needs no screen
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    out.noDisplay = true;
    out.error = std::string("no display: ") + SDL_GetError();
    return out;
  }
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && !(asked && *asked) &&
      !options.allowHeadless) {
    // SDL fell back to drawing offscreen because it found no display.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    out.noDisplay = true;
    out.error = "no display";
    return out;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.size.x, options.size.y, flags);
  if (!w->window_) {
    out.error = std::string("could not open a window: ") + SDL_GetError();
    return out;
  }
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    out.error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return out;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Adaptive vsync where offered, plain vsync otherwise; neither is an error.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  out.window = std::move(w);
  return out;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

std::string Window::driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

std::string Window::glDescription() const {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
}

}  // namespace gk::sdl
