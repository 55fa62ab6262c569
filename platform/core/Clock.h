#pragma once
// Game clock of one scene. Game time advances by the frame time at the start of each frame
// and stops while the app is paused (the driver passes no time). Inside a physics-step hook,
// and in a routine resumed after a physics step, DeltaTime() is the physics step.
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

private:
    friend class Scene;
    double _time = 0.0;
    double _accumulator = 0.0;
    float _frameDelta = 0.0f;
    bool _inPhysicsStep = false;
    std::uint64_t _frameCount = 0;
    std::uint64_t _physicsStepCount = 0;
};

}  // namespace platform
