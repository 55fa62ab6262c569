#pragma once

// Runs a scene without a window: frames of a fixed frame time, as fast as they compute.

#include "platform/core/Scene.h"

namespace platform {

// Runs up to `frames` frames of dt seconds each (dt >= 0), stopping after the frame in which
// the scene asked to quit. Returns the number of frames run.
int RunHeadless(Scene& scene, int frames, float dt);

}  // namespace platform
