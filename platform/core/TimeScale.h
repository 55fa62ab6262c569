#pragma once
// How fast the wall clock turns into game time in a window's real-time run: below 1 is slow
// motion. Runs with a fixed frame time ignore it, so they step alike whatever it says, and
// headless runs have no wall clock to scale.
#include "platform/core/Scene.h"

namespace platform {

class TimeScale : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::TimeScale;
    static constexpr float kMinScale = 0.05f;
    float scale = 1.0f;  // (0, 1]; kept within [kMinScale, 1] by the window's loop
};

}  // namespace platform
