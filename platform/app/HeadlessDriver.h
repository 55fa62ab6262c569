#pragma once

// Runs a scene without a window: frames of a fixed frame time, as fast as they compute, through
// the same frame driver as the window.

#include "platform/app/FrameDriver.h"

namespace platform {

class Scene;

// Runs frames of dt seconds each (dt >= 0) as the options say (a missing frame count runs until
// the scene asks to quit), stopping after the frame in which the scene asked to quit. Returns
// the number of frames run.
int RunHeadless(Scene& scene, const FrameDriverOptions& options, float dt);

// Runs up to `frames` frames of dt seconds each, with no pointer script.
int RunHeadless(Scene& scene, int frames, float dt);

}  // namespace platform
