#pragma once
// The OpenGL functions the renderer calls: through libepoxy on the desktop (GL 3.3 core), from
// the browser's WebGL 2 (GLES 3.0) in the web build. Code that draws includes this, never a
// loader of its own.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
