#pragma once
// Walks the player under a drag of the primary pointer, read in every physics step: the drag
// from the press point gives an absolute heading on the floor (screen right = world +x, screen
// up = world +z). Beyond the dead zone the player turns towards it, at a turn rate that starts
// high at each press and fades to the settled rate, and walks forward. It drives the animator's
// "Move" and "Speed" parameters, does nothing while the game is paused, and tests no collision
// itself (the object's CharacterBody keeps it out of walls).
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Animator;
}

namespace game {

class MoveAndAnimSpeedRatio;

class PlayerController : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    void OnPhysicsStep() override;
    void OnFrame() override;

    // Replace the walking speed (world units per second) and the settled turn rate; the
    // readers serve the level report.
    void PlayerMovementSpeed(float value) { _playerMoveSpeed = value; }
    void RotationSpeed(float value) { _rotationSpeed = value; }
    float PlayerMovementSpeed() const { return _playerMoveSpeed; }
    float RotationSpeed() const { return _rotationSpeed; }

private:
    float _startRotationSpeed = 0.0f;
    float _startRotationFadingSpeed = 0.0f;
    float _shiftToStartMove = 0.0f;  // screen pixels
    float _playerMoveSpeed = 0.0f;
    float _rotationSpeed = 0.0f;
    float _tempRotationSpeed = 0.0f;
    platform::Animator* _playerAnimator = nullptr;
    MoveAndAnimSpeedRatio* _speedRatio = nullptr;
    platform::Vec3 _startMousePosition{0.0f};
    platform::Vec3 _movementDirection{0.0f};

    // A press in a frame that ran no physics step, kept for the next step so it is not lost.
    bool _pressPending = false;
    platform::Vec2 _pendingPressPosition{0.0f};
    std::uint64_t _lastStepFrame = ~std::uint64_t{0};
};

}  // namespace game
