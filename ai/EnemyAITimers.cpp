// The ghost's alert timers: the escalation while the player is in view, the calming once he is
// lost, and the short alert when he is sensed behind a wall. Every wait reads the timer field
// when it begins, so escape values set meanwhile apply from a routine's next wait on.
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "ai/UnitFieldOfView.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/UnitInfo.h"
#include "maze/MapGrid.h"

namespace game {

namespace {
// How long a ghost stands alerted after sensing the player (seconds).
constexpr float kSenseReactionSeconds = 0.8f;
// Radius of the square searched around a sensed player (grid cells: a 5 x 5 square).
constexpr int kSensedAreaRadius = 3;
}  // namespace

platform::Routine EnemyAI::PlayerInFOW() {
    if (CurrentState < AIStates::curious) {
        co_await platform::WaitSeconds{_mode->TimeToCurious};
        SetState(AIStates::curious);
        if (_fow) _fow->FOWMode = FOWMaterial::attention;
        if (_pathMover) _pathMover->MovementType = MovementType::Search;
        EnableSearchSymbols();
        if (_pathMover) _pathMover->StopMoving();
        co_await platform::WaitSeconds{_mode->TimeToSearch};
        SetState(AIStates::search);
        co_await platform::WaitSeconds{_mode->TimeToChase};
    } else if (CurrentState == AIStates::curious) {
        co_await platform::WaitSeconds{_mode->TimeToSearch};
        SetState(AIStates::search);
        if (_fow) _fow->FOWMode = FOWMaterial::attention;
        if (_pathMover) _pathMover->MovementType = MovementType::Search;
        if (_pathMover) _pathMover->StopMoving();
        co_await platform::WaitSeconds{_mode->TimeToChase};
    } else if (CurrentState == AIStates::search) {
        co_await platform::WaitSeconds{_mode->TimeToChase};
    } else {
        co_return;  // already chasing: no escalation
    }
    SetStateToChase();
}

void EnemyAI::SetStateToChase() {
    CheckAndStopRoutine(_rotateTo);
    CheckAndStopRoutine(_lookAround);
    _isRunningAway = true;
    SetState(AIStates::chase);
    if (_fow) _fow->FOWMode = FOWMaterial::alarm;
    if (_pathMover) _pathMover->MovementType = MovementType::Chase;
    _player = _fow ? _fow->VisiblePlayer : platform::Ref<platform::Transform>();
    if (_selfInfo && _selfInfo->haveBook())
        EnableChaseSymbols();
    else
        EnableFearSymbols();
}

platform::Routine EnemyAI::ReturnToCalmness() {
    switch (CurrentState) {
        case AIStates::curious:
            co_await platform::WaitSeconds{2.0f * _mode->CuriousDuration};
            SearchArea.clear();
            Calm();
            co_return;
        case AIStates::search:
            if (_isSensing) {
                co_await platform::WaitSeconds{_mode->SenseDuration};
                _isSensing = false;
            } else {
                co_await platform::WaitSeconds{_mode->SearchDuration};
            }
            break;  // the search tail below
        case AIStates::chase:
            if (!_selfInfo || !_selfInfo->haveBook()) EnableFearSymbols();
            co_await platform::WaitSeconds{_mode->ChaseDuration};
            if (_fow) _fow->FOWMode = FOWMaterial::attention;
            SetState(AIStates::search);
            EnableSearchSymbols();
            _player = nullptr;
            co_await platform::WaitSeconds{_mode->SearchDuration};
            SearchArea.clear();
            SetState(AIStates::curious);
            if (_pathMover) _pathMover->MovementType = MovementType::Search;
            co_await platform::WaitSeconds{_mode->CuriousDuration};
            Calm();
            co_return;
        default:
            co_return;  // None, idle, patrol: nothing to calm
    }
    SearchArea.clear();
    SetState(AIStates::curious);
    EnableSearchSymbols();
    if (_pathMover) _pathMover->MovementType = MovementType::Search;
    co_await platform::WaitSeconds{_mode->CuriousDuration};
    Calm();
}

void EnemyAI::SensePlayer(platform::Transform& player) {
    if (PlayerInView() || CurrentState > AIStates::patrol || _sensePlayer) return;
    const platform::Vec3 from = GetTransform().Position();
    const platform::Vec3 to = player.Position();
    const float distance = platform::Distance(from, to);
    // A player with no wall between is left to the view.
    if (!GetScene().Service<platform::PhysicsWorld>().Raycast(
            from, platform::NormalizedOrZero(to - from), distance, _obstaclesLayer))
        return;
    platform::LogEvent(GetScene(), "sensed", {{"ghost", Object().Id()}});
    _sensePlayer = StartRoutine(ReactOnSensedPlayer(platform::Ref<platform::Transform>(&player)));
    _isSensing = true;
}

platform::Routine EnemyAI::ReactOnSensedPlayer(platform::Ref<platform::Transform> player) {
    SetState(AIStates::None);
    if (_fow) _fow->FOWMode = FOWMaterial::attention;
    EnableSearchSymbols();
    if (_pathMover) _pathMover->StopMoving();
    CheckAndStopRoutine(_lookAround);
    CheckAndStopRoutine(_rotateTo);
    co_await platform::WaitSeconds{kSenseReactionSeconds};
    if (!player) {
        SetState(AIStates::idle);
    } else {
        SetState(AIStates::search);
        if (_pathMover) _pathMover->MovementType = MovementType::Search;
        if (_map) SearchArea = _map->GetAreaAtNearbyPoint(player->Position(), kSensedAreaRadius);
        _seesSomethingSuspicious = true;
    }
    _sensePlayer = platform::RoutineHandle();
}

}  // namespace game
