#pragma once
// Whether anyone looks at what the scene draws: a scene service the executable installs
// saying no for a headless run that nobody reads the screen of. Work that only feeds the
// screen (run-time view meshes and the like) is skipped then. A scene without the service
// counts as drawn, so tests and tools that build scenes in code see everything.
#include "platform/core/Scene.h"

namespace platform {

class ScreenOutput {
public:
    explicit ScreenOutput(bool drawn = true) : _drawn(drawn) {}
    bool Drawn() const { return _drawn; }

private:
    bool _drawn;
};

// True unless the scene's ScreenOutput says nothing is drawn.
inline bool IsDrawn(const Scene& scene) {
    const ScreenOutput* output = scene.FindService<ScreenOutput>();
    return output == nullptr || output->Drawn();
}

}  // namespace platform
