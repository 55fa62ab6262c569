#pragma once
// Short vibration pulses where the platform has them: the browser's vibration call in the web
// build, a rumbling game controller on the desktop; elsewhere nothing. A scene service: game
// code calls Vibrate, which does nothing without the service or while it is switched off.
#include <cstdint>

#include "platform/core/Scene.h"

namespace platform {

class Vibration : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Feedback;
    // `device`: whether pulses reach the hardware (a window's run); without it they are only
    // counted, as in headless runs.
    explicit Vibration(bool device) : _device(device) {}
    ~Vibration() override;

    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool Enabled() const { return _enabled; }
    // One pulse of `milliseconds` (clamped to 1..1000) when enabled.
    void Pulse(int milliseconds);
    // Pulses given while enabled, since the service was made.
    std::uint64_t Pulses() const { return _pulses; }

private:
    bool _device = false;
    bool _enabled = true;
    std::uint64_t _pulses = 0;
    // The desktop's rumbling controller, looked for and opened on first use (unused on the web).
    [[maybe_unused]] void* _controller = nullptr;
    [[maybe_unused]] bool _looked = false;
};

// Pulses the scene's vibration service, if one is installed.
void Vibrate(Scene& scene, int milliseconds);

}  // namespace platform
