/*
 * Runs a scene at a fixed frame time by giving RunFrames a host that supplies only that time.
 */
#include "platform/app/HeadlessDriver.h"

namespace platform {

int RunHeadless(Scene& scene, const FrameDriverOptions& options, float dt) {
    FixedTimeHost host(dt);
    return RunFrames(scene, options, host);
}

int RunHeadless(Scene& scene, int frames, float dt) {
    FrameDriverOptions options;
    options.frames = frames;
    return RunHeadless(scene, options, dt);
}

}  // namespace platform
