#pragma once
// Whether anyone looks at what the scene draws: a scene service the executable installs
// saying no for a headless run that nobody reads the screen of. Work that only feeds the
// screen (run-time view meshes and the like) is skipped then. A scene without the service
// counts as drawn, so tests and tools that build scenes in code see everything.
#include "platform/core/Scene.h"

namespace platform {

class ScreenOutput {
public:
    // `readAtEnd`: nothing is drawn, but a report reads what the last frame would show once
    // the run is over (screen-only work that feeds it is done once, then).
    explicit ScreenOutput(bool drawn = true, bool readAtEnd = false)
        : _drawn(drawn), _readAtEnd(readAtEnd) {}
    bool Drawn() const { return _drawn; }
    bool ReadAtEnd() const { return !_drawn && _readAtEnd; }

private:
    bool _drawn;
    bool _readAtEnd;
};

// True unless the scene's ScreenOutput says nothing is drawn.
inline bool IsDrawn(const Scene& scene) {
    const ScreenOutput* output = scene.FindService<ScreenOutput>();
    return output == nullptr || output->Drawn();
}

// Nothing is drawn, but the screen is read once the run is over.
inline bool ReadAtEnd(const Scene& scene) {
    const ScreenOutput* output = scene.FindService<ScreenOutput>();
    return output != nullptr && output->ReadAtEnd();
}

}  // namespace platform
