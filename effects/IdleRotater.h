#pragma once
// Spins its object about the world vertical axis: every physics step the yaw of its world
// rotation grows by RotationSpeed degrees. Books lying in the maze turn slowly; the book's
// vanishing raises the speed step by step, and the orbit disables it on book copies.
#include "platform/core/Component.h"

namespace game {

class IdleRotater : public platform::Component {
public:
    // Degrees per physics step; set from BookOptions.BookIdleRotation at start.
    float RotationSpeed = 0.0f;

    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace game
