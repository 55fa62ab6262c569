#include "units/MoveAndAnimSpeedRatio.h"

namespace game {

void MoveAndAnimSpeedRatio::DeclareFields(platform::FieldVisitor& v) {
    // A walking speed, and the divisor of AnimationSpeed: never 0 or below.
    v("_movementSpeedRatio", _movementSpeedRatio, platform::Range{0.01, 100});
}

float MoveAndAnimSpeedRatio::AnimationSpeed(float currentMovementSpeed) const {
    return _defaultMoveAnimSpeed * (currentMovementSpeed / _movementSpeedRatio);
}

}  // namespace game
