#include "effects/IdleRotater.h"

#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "settings/BookOptions.h"

namespace game {

void IdleRotater::OnStart() {
    RotationSpeed = GetScene().Service<BookOptions>().BookIdleRotation;
}

void IdleRotater::OnPhysicsStep() {
    // The spin is for the eye alone: a run whose screen nobody sees or reads skips it.
    if (!platform::ScreenIsSeen(GetScene())) return;
    platform::Transform& t = GetTransform();
    const platform::Vec3 e = t.EulerAngles();
    t.SetEulerAngles({e.x, e.y + RotationSpeed, e.z});
}

}  // namespace game
