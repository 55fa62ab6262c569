/*
 * Turns its object toward the camera's position each frame; without a camera the rotation stays.
 */
#include "effects/RotaterToCamera.h"

#include "platform/core/Transform.h"

namespace game {

void RotaterToCamera::DeclareFields(platform::FieldVisitor& v) {
    v("_camera", _camera);
}

void RotaterToCamera::OnFrame() {
    if (_camera) GetTransform().LookAt(_camera->Position());
}

}  // namespace game
