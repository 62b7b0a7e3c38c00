// Leak checking with Mesa in the process: the GL driver keeps some allocations for the life of
// the process and is unloaded before the leak check runs, which then cannot even name it.
// Keeping the driver loaded lets the check name it, and the driver's own allocations are
// suppressed by module name; leaks in the engine's code are still reported.
#include <dlfcn.h>

#include <initializer_list>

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
         "leak:libicuuc\n";
}

namespace {

// RTLD_NODELETE: later dlclose calls (the GL vendor library and Mesa's loader at exit) leave
// them mapped. A library that is not there is simply not pinned.
const int kPinned = [] {
  int pinned = 0;
  for (const char* name : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    if (dlopen(name, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL)) ++pinned;
  }
  return pinned;
}();

}  // namespace
