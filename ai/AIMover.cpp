/*
 * Moves a ghost through its navigation agent and keeps the look of its body in step with that
 * movement. Destinations go to the agent together with a speed; each frame then asks the agent
 * whether a path remains, and that answer alone drives the effects and the lean. The path queries
 * compute into separate corner lists. Without an agent, moves are ignored and queries give zero
 * results.
 */
#include "ai/AIMover.h"

#include <cmath>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/navigation/NavAgent.h"
#include "settings/AIOptions.h"

namespace game {

namespace {
constexpr float kTiltAngleDegrees = 15.0f;  // forward lean while travelling
constexpr float kTiltRatePerSecond = 3.0f;  // slerp factor per second of frame time
constexpr float kTiltSnapDegrees = 1.0f;    // closer than this, the lean snaps to its target

float AngleBetweenRotations(const platform::Quat& a, const platform::Quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // push the dot product slightly above 1, where acos would return NaN, hence the clamp.
    const float d = std::fabs(glm::dot(a, b));
    return glm::degrees(2.0f * std::acos(d > 1.0f ? 1.0f : d));
}

}  // namespace

AIMover::AIMover() = default;
AIMover::~AIMover() = default;

void AIMover::DeclareFields(platform::FieldVisitor& v) {
    v("_objToTilt", _objToTilt);
    v("_moveEffect", _moveEffect);
    v("_trailEffect", _trailEffect);
}

void AIMover::OnStart() {
    _agent = GetComponent<platform::NavAgent>();
    const AIOptions& options = GetScene().Service<AIOptions>();
    _walkSpeed = options.EnemyPatrolSpeed;
    _searchSpeed = options.EnemySearchSpeed;
    _chaseSpeed = options.EnemyChaseSpeed;
    _escapeSpeed = options.EnemyEscapeSpeed;
}

bool AIMover::isMoving() const { return _agent && _agent->HasPath(); }

void AIMover::MoveToDestination(const platform::Vec3& destination) {
    if (!_agent) return;
    switch (MovementType) {
    case game::MovementType::Walk: _agent->SetSpeed(_walkSpeed); break;
    case game::MovementType::Search: _agent->SetSpeed(_searchSpeed); break;
    case game::MovementType::Chase: _agent->SetSpeed(_chaseSpeed); break;
    case game::MovementType::Escape: _agent->SetSpeed(_escapeSpeed); break;
    }
    _agent->SetDestination(destination);
}

float AIMover::GetPathLength(const platform::Vec3& destination) const {
    std::vector<platform::Vec3> corners;
    if (_agent) _agent->CalculatePath(destination, corners);
    float length = 0.0f;
    // Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7. An empty or single-corner list skips
    // the loop, so a result of 0 can also mean that no path was found.
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += platform::Distance(corners[i - 1], corners[i]);
    return length;
}

platform::Vec3 AIMover::GetDirectionToNextWaypointInCalculatedPath(
    const platform::Vec3& destination) const {
    std::vector<platform::Vec3> corners;
    if (_agent) _agent->CalculatePath(destination, corners);
    if (corners.size() < 2) return platform::Vec3(0.0f);
    return platform::NormalizedOrZero(corners[1] - GetTransform().Position());
}

AIMover::PathQueries AIMover::CalculatePaths() const {
    PathQueries queries;
    if (_agent) {
        // The agent is borrowed, not owned, so the returned object must not be used after the
        // agent is gone.
        queries._agent = _agent;
        queries._source = _agent->PathsFromHere();
    }
    return queries;
}

float AIMover::PathQueries::GetPathLength(const platform::Vec3& destination) const {
    if (_agent) _agent->CalculatePath(_source, destination, _corners);
    else _corners.clear();
    float length = 0.0f;
    for (std::size_t i = 1; i < _corners.size(); ++i)
        length += platform::Distance(_corners[i - 1], _corners[i]);
    return length;
}

platform::Vec3 AIMover::PathQueries::GetDirectionToNextWaypointInCalculatedPath(
    const platform::Vec3& destination) const {
    // Only the second corner matters: the string pulling stops there.
    if (_agent) _agent->CalculatePath(_source, destination, _corners, 2);
    else _corners.clear();
    if (_corners.size() < 2) return platform::Vec3(0.0f);
    // Measured from the stored start point, not from the transform, so answers from one
    // PathQueries share an origin even if the ghost has moved since.
    return platform::NormalizedOrZero(_corners[1] - _source.From());
}

void AIMover::StopMoving() {
    if (_agent) _agent->ResetPath();
}

void AIMover::OnFrame() {
    if (!_objToTilt) return;
    if (isMoving()) {
        // Testing IsPlaying starts the effects once instead of every frame. The trail follows the
        // movement effect and is not started without one.
        if (_moveEffect && !_moveEffect->IsPlaying()) {
            _moveEffect->Play();
            if (_trailEffect) _trailEffect->Play();
        }
        if (_isTilt) return;
        _startedToTilt = true;
        TiltTowards(kTiltAngleDegrees);
    } else {
        if (_moveEffect && _moveEffect->IsPlaying()) {
            _moveEffect->Stop();
            if (_trailEffect) _trailEffect->Stop();
        }
        // Either flag means the body may be off upright: _isTilt for a finished lean,
        // _startedToTilt for one cut short by stopping.
        if (_isTilt || _startedToTilt) TiltTowards(0.0f);
    }
}

void AIMover::TiltTowards(float targetAngle) {
    platform::Transform& body = *_objToTilt;
    const platform::Vec3 euler = platform::RotationToEuler(body.LocalRotation());
    const platform::Quat target =
        platform::EulerToRotation(platform::Vec3(targetAngle, euler.y, euler.z));
    const platform::Quat eased =
        platform::Slerp(body.LocalRotation(), target, Time().DeltaTime() * kTiltRatePerSecond);
    body.SetLocalRotation(eased);
    // Easing by a fraction never quite arrives, so the snap is what ends the motion and settles
    // both flags.
    if (AngleBetweenRotations(eased, target) < kTiltSnapDegrees) {
        body.SetLocalRotation(target);
        _startedToTilt = false;
        // The exact float comparison holds because the caller passes the constant itself or 0.
        _isTilt = targetAngle == kTiltAngleDegrees;
    }
}

}  // namespace game
