#include "ai/EnemyAI.h"

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "books/BookDeactivating.h"
#include "units/UnitInfo.h"
#include "world/MapGrid.h"

namespace game {

EnemyAI::EnemyAI() = default;
EnemyAI::~EnemyAI() = default;

void EnemyAI::DeclareFields(platform::FieldVisitor& v) {
    v("_map", _map);
    v("_obstaclesLayer", _obstaclesLayer);
    v("_bookDeactivator", _bookDeactivator);
    v("_waitingFramesCount", _waitingFramesCount);
}

void EnemyAI::OnStart() {
    _attacker = GetComponent<AIAttack>();
    _pathMover = GetComponent<AIMover>();
    _selfInfo = GetComponent<UnitInfo>();

    _timeToCurious = AIOptions::TimeToCurious;
    _timeToSearch = AIOptions::TimeToSearch;
    _timeToChase = AIOptions::TimeToChase;
    _curiousDuration = AIOptions::CuriousDuration;
    _searchDuration = AIOptions::SearchDuration;
    _senseDuration = AIOptions::SenseDuration;
    _chaseDuration = AIOptions::ChaseDuration;
    _searchRadiusArea = AIOptions::SearchRadiusArea;
    _bookRadiusArea = AIOptions::BookPatrolRadius;
    _patrolAreaMode = AIOptions::EnemyAreaToPatrol;
    _disableLookingAround = AIOptions::DisableLookingAround;
    _lookAroundAngle = AIOptions::LookAroundAngle;
    _lookAroundSpeed = AIOptions::LookAroundSpeed;
    _lookAroundDuration = AIOptions::LookAroundDuration;

    CurrentState = AIStates::idle;
}

void EnemyAI::CheckAndStopRoutine(platform::RoutineHandle& handle) {
    if (!handle) return;
    StopRoutine(handle);
    handle = platform::RoutineHandle();
}

void EnemyAI::Calm() {
    _isRunningAway = false;
    CurrentState = AIStates::idle;
    if (_pathMover) _pathMover->MovementType = MovementType::Walk;
}

}  // namespace game
