#pragma once
// Ties the walk animation's playback rate to the player's walking speed: at the walking speed
// `_movementSpeedRatio` the walk plays at `_defaultMoveAnimSpeed`.
#include "platform/core/Component.h"

namespace game {

class MoveAndAnimSpeedRatio : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;

    // _defaultMoveAnimSpeed x (currentMovementSpeed / _movementSpeedRatio).
    float AnimationSpeed(float currentMovementSpeed) const;

private:
    float _movementSpeedRatio = 1.0f;  // world units per second, > 0
    float _defaultMoveAnimSpeed = 1.0f;
};

}  // namespace game
