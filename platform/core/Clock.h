#pragma once
// Game clock of one scene. Game time advances by the frame time at the start of each frame
// and stops while the app is paused (the driver passes no time). Inside a physics-step hook,
// and in a routine resumed after a physics step, DeltaTime() is the physics step.
//
// Two readings of game time: Time() runs over the whole life of the scene (pointer scripts and
// drivers follow it), LevelTime() restarts at 0 with every load of the level, as does the
// physics-step count of the level. Every timer of an attempt (routine waits, the game's own
// timers, the event log) reads the level's reading, so an attempt after a reload times itself
// exactly as the first load does: the same sums of the same frame times, no rounding of a
// larger absolute time.
#include <cstdint>

namespace platform {

class Clock {
public:
    static constexpr float kPhysicsStep = 0.02f;  // seconds per physics step
    static constexpr int kMaxPhysicsStepsPerFrame = 10;  // a long frame drops the rest

    float Time() const { return static_cast<float>(_time); }  // seconds of game time
    double TimePrecise() const { return _time; }
    float DeltaTime() const { return _inPhysicsStep ? kPhysicsStep : _frameDelta; }
    float FrameDeltaTime() const { return _frameDelta; }
    float PhysicsStep() const { return kPhysicsStep; }
    bool InPhysicsStep() const { return _inPhysicsStep; }
    std::uint64_t FrameCount() const { return _frameCount; }
    std::uint64_t PhysicsStepCount() const { return _physicsStepCount; }
    // Seconds of game time since the current load of the level; 0 at every load.
    float LevelTime() const { return static_cast<float>(_levelTime); }
    double LevelTimePrecise() const { return _levelTime; }
    // Physics steps run since the current load of the level.
    std::uint64_t LevelStepCount() const { return _levelStepCount; }

private:
    friend class Scene;
    double _time = 0.0;
    double _levelTime = 0.0;
    std::uint64_t _levelStepCount = 0;
    double _accumulator = 0.0;
    float _frameDelta = 0.0f;
    bool _inPhysicsStep = false;
    std::uint64_t _frameCount = 0;
    std::uint64_t _physicsStepCount = 0;
};

}  // namespace platform
