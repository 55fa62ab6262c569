#pragma once
// The one frame loop of the game. Every front end steps the scene through it: the headless run
// gives a fixed frame time, the window adds its events, its clock and its drawing around each
// frame. Given the same frame times and the same pointer script, two runs step alike.
#include <optional>
#include <vector>

#include "platform/input/PointerScript.h"

namespace platform {

class Scene;

// What a front end adds around the frames that the driver runs.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Called before every frame. Returns the frame time in seconds (>= 0), or nothing to end the
    // run before that frame. Input fed to the scene's Pointer here is seen by the frame. May
    // block (a window waits here while it is unfocused, and no game time passes).
    virtual std::optional<float> BeginFrame(Scene& scene) = 0;
    // Called after every frame with its number (1-based) and before the next BeginFrame.
    virtual void EndFrame(Scene& /*scene*/, int /*frame*/) {}
};

// A host that runs every frame with the same time and adds nothing: the headless run.
class FixedTimeHost : public FrameHost {
public:
    explicit FixedTimeHost(float dt) : _dt(dt) {}  // seconds per frame, >= 0
    std::optional<float> BeginFrame(Scene&) override { return _dt; }

private:
    float _dt;
};

struct FrameDriverOptions {
    std::optional<int> frames;  // stop after this many (>= 0); nothing: until the run ends
    // Played into the scene's Pointer during the run when not empty, by game time from the
    // start of the level; removed when the run returns.
    std::vector<PointerScriptEntry> script;
    // The pointer's screen in pixels; 0 leaves the Pointer's size as it is (a window sets its
    // own size at every event pump).
    int screenWidth = 0;
    int screenHeight = 0;
};

// Runs frames until the frame count is reached, the host ends the run, or a frame in which the
// scene asked to quit has finished. Returns the number of frames run.
int RunFrames(Scene& scene, const FrameDriverOptions& options, FrameHost& host);

}  // namespace platform
