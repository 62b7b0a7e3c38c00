// The OpenGL 3.3 core entry points the renderer uses. Mesa's libOpenGL exports them directly,
// so no loader is needed; every GL-using file includes this instead of a system header.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>  // Required for: core profile declarations and prototypes
