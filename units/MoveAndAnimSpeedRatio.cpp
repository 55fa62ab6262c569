#include "units/MoveAndAnimSpeedRatio.h"

namespace game {

void MoveAndAnimSpeedRatio::DeclareFields(platform::FieldVisitor& v) {
    v("_movementSpeedRatio", _movementSpeedRatio);
}

float MoveAndAnimSpeedRatio::AnimationSpeed(float currentMovementSpeed) const {
    return _defaultMoveAnimSpeed * (currentMovementSpeed / _movementSpeedRatio);
}

}  // namespace game
