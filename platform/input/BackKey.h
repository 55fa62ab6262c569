#pragma once
// The back key: Escape on a keyboard, the Back key of a phone where the platform reports one.
// Presses are fed by the front end's event pump and polled once per frame like the pointer,
// so every hook of a frame sees the same state.
#include "platform/core/Scene.h"

namespace platform {

class BackKey : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Input;
    // True in the frame after a press was fed (several presses between two frames count once).
    bool WentDown() const { return _wentDown; }

    void FeedPress() { _queued = true; }

    void BeforeFrame(Scene&) override {
        _wentDown = _queued;
        _queued = false;
    }

private:
    bool _queued = false;
    bool _wentDown = false;
};

}  // namespace platform
