#pragma once
// Keeps a marker over its unit: every frame the marker takes the unit's floor point (x, z) and
// keeps its own height.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class AttacherToUnit : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnFrame() override;

private:
    platform::Ref<platform::Transform> _unit;
};

}  // namespace game
