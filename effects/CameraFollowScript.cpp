#include "effects/CameraFollowScript.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"

namespace game {

using platform::Vec3;

namespace {

constexpr float kArrivalDistance = 0.01f;  // world units: the camera lands once this close

}  // namespace

void CameraFollowScript::DeclareFields(platform::FieldVisitor& v) {
    v("_player", _player);
    v("_camera", _camera);
    v("_followSpeed", _followSpeed, platform::Range{0.5, 10});
    v("_distancingRange", _distancingRange);
    v("_distancingSpeed", _distancingSpeed);
    v("_returnSpeed", _returnSpeed);
    v("_delayToStartDistancing", _delayToStartDistancing);
}

void CameraFollowScript::OnStart() {
    const Vec3 rig = GetTransform().LocalPosition();
    _spacingZ = rig.z;
    _spacingX = rig.x;
    _heightRatio = std::fabs(rig.y / rig.z);
    _defaultDistance = _camera ? _camera->LocalPosition() : Vec3(0.0f);
    const float z = rig.z > 0.0f ? _defaultDistance.z + _distancingRange
                                 : _defaultDistance.z - _distancingRange;
    _finalDistance =
        Vec3(_defaultDistance.x, _defaultDistance.y + _distancingRange * _heightRatio, z);
}

void CameraFollowScript::OnFrame() {
    if (_player) CameraFollowingTo(_player->LocalPosition());

    const platform::Pointer& pointer = GetScene().Service<platform::Pointer>();
    // A press a button took does not pull the camera back.
    if (pointer.Claimed()) return;
    if (pointer.WentDown()) {
        StartRaise();
        // A tap whose press and release fall in one frame also ended: return at once rather
        // than stay pulled back with no finger on the screen.
        if (pointer.WentUp() && !pointer.Held()) StartLower();
    } else if (pointer.WentUp()) {
        StartLower();
    }
}

void CameraFollowScript::StartRaise() {
    if (_lowerCamera) {
        StopRoutine(_lowerCamera);
        _lowerCamera = {};
    }
    // A lift and a new touch within one frame reach here with the last pull-back still going;
    // left running without a handle, it would fight the return after the next release.
    StopRoutine(_raiseCamera);
    _raiseCamera =
        StartRoutine(DistanceCameraPosition(_finalDistance, _distancingSpeed, _delayToStartDistancing));
}

void CameraFollowScript::StartLower() {
    if (_raiseCamera) {
        StopRoutine(_raiseCamera);
        _raiseCamera = {};
    }
    _lowerCamera = StartRoutine(DistanceCameraPosition(_defaultDistance, _returnSpeed, 0.0f));
}

void CameraFollowScript::CameraFollowingTo(const Vec3& target) {
    platform::Transform& rig = GetTransform();
    const Vec3 current = rig.LocalPosition();
    const Vec3 wanted(target.x + _spacingX, current.y, target.z + _spacingZ);
    rig.SetLocalPosition(platform::Lerp(current, wanted, _followSpeed * Time().FrameDeltaTime()));
}

platform::Routine CameraFollowScript::DistanceCameraPosition(Vec3 position, float speed,
                                                             float delay) {
    co_await platform::WaitSeconds{delay};
    while (_camera && platform::Distance(_camera->LocalPosition(), position) > kArrivalDistance) {
        _camera->SetLocalPosition(
            platform::Lerp(_camera->LocalPosition(), position, speed * Time().DeltaTime()));
        co_await platform::NextPhysicsStep{};
    }
    if (_camera) _camera->SetLocalPosition(position);
}

}  // namespace game
