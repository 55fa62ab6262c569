#pragma once
// Turns a marker to face the camera every frame: its forward axis points at the camera, with
// the world vertical as up.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class RotaterToCamera : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnFrame() override;

private:
    platform::Ref<platform::Transform> _camera;
};

}  // namespace game
