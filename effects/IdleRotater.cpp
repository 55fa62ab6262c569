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
    // The spin is for the eye alone and no report holds it: a run that draws nothing skips it.
    if (!platform::IsDrawn(GetScene())) return;
    platform::Transform& t = GetTransform();
    const platform::Vec3 e = t.EulerAngles();
    t.SetEulerAngles({e.x, e.y + RotationSpeed, e.z});
}

}  // namespace game
