#pragma once
// Builds an OpenGL shader program from vertex and fragment source with the current context.
// Sources carry no #version line: one is put in front of them for the context (GLSL 3.30 core
// on the desktop, GLSL ES 3.00 on the web), so they must keep to what both languages share.
// Returns 0 after printing the compiler's or linker's log to stderr, prefixed with `what` (the
// drawer's name), when a shader does not compile or the program does not link.
#include "platform/render/GlApi.h"

namespace platform {

GLuint BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* what);

}  // namespace platform
