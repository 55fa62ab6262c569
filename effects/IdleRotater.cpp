/*
 * Advances the yaw by a fixed amount in each physics step, leaving the other two angles as read.
 */
#include "effects/IdleRotater.h"

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "settings/BookOptions.h"

namespace game {

void IdleRotater::OnStart() {
    RotationSpeed = GetScene().Service<BookOptions>().BookIdleRotation;
}

void IdleRotater::OnPhysicsStep() {
    platform::Transform& t = GetTransform();
    const platform::Vec3 e = t.EulerAngles();
    // No time step enters: a speed of 2 turns 100 degrees in 50 steps.
    t.SetEulerAngles({e.x, e.y + RotationSpeed, e.z});
}

}  // namespace game
