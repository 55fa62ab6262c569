/*
 * Copies the unit's x and z each frame but rereads its own height, so vertical moves made
 * elsewhere survive.
 */
#include "effects/AttacherToUnit.h"

#include "platform/core/Transform.h"

namespace game {

void AttacherToUnit::DeclareFields(platform::FieldVisitor& v) {
    v("_unit", _unit);
}

void AttacherToUnit::OnFrame() {
    if (!_unit) return;
    const platform::Vec3 unit = _unit->Position();
    GetTransform().SetPosition(platform::Vec3(unit.x, GetTransform().Position().y, unit.z));
}

}  // namespace game
