/*
 * Steps a scene between a host's two callbacks, once the pointer has its size and script.
 */
#include "platform/app/FrameDriver.h"

#include <memory>

#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"

namespace platform {

int RunFrames(Scene& scene, const FrameDriverOptions& options, FrameHost& host) {
    Pointer* pointer = nullptr;
    const bool scripted = !options.script.empty();
    if (scripted || (options.screenWidth > 0 && options.screenHeight > 0)) {
        // Stays null without a script or a full screen size, so each use below tests for its own
        // case first.
        pointer = &scene.Service<Pointer>();
    }
    if (pointer && options.screenWidth > 0 && options.screenHeight > 0) {
        pointer->SetScreenSize(options.screenWidth, options.screenHeight);
    }
    if (scripted) pointer->SetScript(std::make_shared<PointerScriptPlayer>(options.script));

    int run = 0;
    // Tested before each frame, so a frame count of 0 or an earlier quit request runs none.
    while (!scene.QuitRequested() && (!options.frames || run < *options.frames)) {
        const std::optional<float> dt = host.BeginFrame(scene);
        if (!dt) break;
        scene.Frame(*dt);
        ++run;
        host.EndFrame(scene, run);
    }

    if (scripted) pointer->SetScript(nullptr);
    return run;
}

}  // namespace platform
