#pragma once
// Keeps the camera rig on the player in the horizontal plane, at the offset the rig has at
// start, and moves the camera (a child of the rig) between its default local position and a
// pulled-back one: farther out along the rig's z offset and higher, while a finger is down.
// The pull-back starts after a delay; both moves ease out exponentially.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class CameraFollowScript : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnStart() override;
    void OnFrame() override;

private:
    // Waits `delay` seconds, then moves the camera's local position the fraction speed x time
    // step of the way to `position` per pass, until within 0.01, where it lands exactly. The
    // first pass resumes in the frame-routine phase (time step = frame time), later passes
    // after the OnPhysicsStep hooks (time step = physics step). Ends on arrival, when stopped
    // (the opposite move starts), or when the rig is deactivated or destroyed.
    platform::Routine DistanceCameraPosition(platform::Vec3 position, float speed, float delay);
    void CameraFollowingTo(const platform::Vec3& target);
    void StartRaise();
    void StartLower();

    platform::Ref<platform::Transform> _player;
    platform::Ref<platform::Transform> _camera;
    float _followSpeed = 4.0f;  // per second
    float _distancingRange = 0.0f;
    float _distancingSpeed = 0.0f;
    float _returnSpeed = 0.0f;
    float _delayToStartDistancing = 0.0f;  // seconds
    float _spacingZ = 0.0f;
    float _spacingX = 0.0f;
    float _heightRatio = 0.0f;
    platform::Vec3 _defaultDistance{0.0f};
    platform::Vec3 _finalDistance{0.0f};
    platform::RoutineHandle _raiseCamera;
    platform::RoutineHandle _lowerCamera;
};

}  // namespace game
