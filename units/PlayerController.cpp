/*
 * Turns pointer state into movement in OnPhysicsStep, while OnFrame stores a press that no step of
 * its frame has read. The two share _lastStepFrame and the pending press. OnStart supplies the
 * speeds and looks up the animator and speed ratio, both of which may be absent. A step either
 * moves the player and returns early, or falls through to switch "Move" off.
 */
#include "units/PlayerController.h"
#include "platform/core/SceneObject.h"

#include <cstdint>

#include "platform/animation/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "settings/PlayerOptions.h"
#include "units/MoveAndAnimSpeedRatio.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

void PlayerController::DeclareFields(platform::FieldVisitor& v) {
    v("_startRotationSpeed", _startRotationSpeed);
    v("_startRotationFadingSpeed", _startRotationFadingSpeed);
    v("_shiftToStartMove", _shiftToStartMove);
}

void PlayerController::OnStart() {
    const PlayerOptions& options = GetScene().Service<PlayerOptions>();
    _playerMoveSpeed = options.PlayerMovementSpeed;
    _rotationSpeed = options.PlayerRotationSpeed;
    _playerAnimator = GetComponent<platform::Animator>();
    _speedRatio = GetComponent<MoveAndAnimSpeedRatio>();
}

void PlayerController::OnFrame() {
    // Physics steps run before OnFrame: a press seen here by no step of this frame would be
    // gone by the next poll, leaving the drag measured from an older press point.
    const platform::Pointer& pointer = GetScene().Service<platform::Pointer>();
    if (pointer.WentDown() && !pointer.Claimed() && _lastStepFrame != Time().FrameCount() &&
        !GetScene().IsPaused()) {
        _pressPending = true;
        _pendingPressPosition = pointer.Position();
    }
}

void PlayerController::OnPhysicsStep() {
    if (GetScene().IsPaused()) {
        // Dropping the stored press keeps it from starting a drag once the game resumes.
        _pressPending = false;
        return;
    }
    const platform::Pointer& pointer = GetScene().Service<platform::Pointer>();
    const float dt = Time().DeltaTime();
    _lastStepFrame = Time().FrameCount();

    // A press a button took (the pause button, a menu button) does not steer.
    const bool unclaimed = !pointer.Claimed();
    if ((unclaimed && pointer.WentDown()) || _pressPending) {
        // A press visible now is newer than a stored one, so it wins.
        const Vec2 press = unclaimed && pointer.WentDown() ? pointer.Position() : _pendingPressPosition;
        _startMousePosition = Vec3(press.x, press.y, 0.0f);
        _tempRotationSpeed = _startRotationSpeed;
    }
    _pressPending = false;

    if (unclaimed && pointer.Held()) {
        const Vec2 p = pointer.Position();
        const Vec2 drag(p.x - _startMousePosition.x, p.y - _startMousePosition.y);
        _movementDirection = platform::NormalizedOrZero(Vec3(drag.x, 0.0f, drag.y));
        // The comparison is strict: with a dead zone of 10, a drag of (6, 8) has length 10 and
        // does not move the player, while (9, 12) has length 15 and gives the heading (0.6, 0,
        // 0.8).
        if (_movementDirection != Vec3(0.0f) && glm::length(drag) > _shiftToStartMove) {
            platform::Transform& t = GetTransform();
            t.SetRotation(platform::Slerp(t.Rotation(), platform::LookRotation(_movementDirection),
                                          _tempRotationSpeed * dt));
            // Forward is read after the turn, so the player walks along the heading reached so far
            // and curves towards the drag.
            t.Translate(t.Forward() * _playerMoveSpeed * dt, platform::Space::World);
            // Updated after use, so the first step of a press turns at the full start rate. From
            // 20 towards 10 with fading 5 and dt 0.02, the fraction is 0.1 and the next rate 19.
            _tempRotationSpeed =
                platform::Lerp(_tempRotationSpeed, _rotationSpeed, _startRotationFadingSpeed * dt);
            if (_playerAnimator) {
                _playerAnimator->SetBool("Move", true);
                if (_speedRatio)
                    _playerAnimator->SetFloat("Speed", _speedRatio->AnimationSpeed(_playerMoveSpeed));
            }
            return;
        }
    }
    if (_playerAnimator && _playerAnimator->GetBool("Move")) _playerAnimator->SetBool("Move", false);
}

void PlayerController::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    const platform::Animator* animator = GetComponent<platform::Animator>();
    out.push_back({"Animator", animator, "Move", platform::AnimatorParameterKind::Bool});
    if (GetComponent<MoveAndAnimSpeedRatio>()) out.push_back({"Animator", animator, "Speed", platform::AnimatorParameterKind::Float});
}

}  // namespace game
