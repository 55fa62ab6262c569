/*
 * Runs a ghost's stage machine. An unpaused physics step first lets a stage handler act on
 * CurrentState, the aggressive one while the unit record reports a book and the escape one
 * otherwise; it then starts or stops timer routines when the player comes into or leaves view, and
 * last turns a standing ghost towards a visible player. Handlers and routines meet in the routine
 * handles: a set handle means that work is under way, and handlers wait on it instead of starting
 * it twice. Until OnStart has run, the sibling pointers are null and the tuning is zeros.
 */
#include "ai/EnemyAI.h"

#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/FlairArea.h"
#include "ai/StagesVisualizationHandler.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookDeactivating.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "units/UnitInfo.h"
#include "maze/MapGrid.h"

namespace game {

namespace {
// How fast a standing ghost turns to face the player it sees (slerp factor per second).
constexpr float kFacingSpeed = 5.0f;
// Turning speed towards the last seen position in the escape search stage.
constexpr float kEscapeTurnSpeed = 6.0f;

const char* StageName(AIStates s) {
    return platform::EnumNames<AIStates>::values[static_cast<int>(s)];
}
}  // namespace

EnemyAI::EnemyAI() = default;
EnemyAI::~EnemyAI() = default;

void EnemyAI::DeclareFields(platform::FieldVisitor& v) {
    v("_map", _map);
    v("_obstaclesLayer", _obstaclesLayer);
    v("_bookDeactivator", _bookDeactivator);
    v("_flair", _flair);
    v("_stagesVisualization", _stagesVisualization);
    v("_waitingFramesCount", _waitingFramesCount);
}

// The two flags keep a repeated call from subscribing twice and tell OnDestroy which subscriptions
// there are to undo.
void EnemyAI::OnCreate() {
    if (_bookDeactivator && !_subscribedToBook) {
        _bookDeactivator->OnBookDisappearing.Subscribe(this, &EnemyAI::SetEscapeSettings);
        _subscribedToBook = true;
    }
    if (_flair && !_subscribedToFlair) {
        _flair->OnSense.Subscribe(this, &EnemyAI::SensePlayer);
        _subscribedToFlair = true;
    }
}

void EnemyAI::OnDestroy() {
    // Both outlive a caught ghost only by a little, but a dangling subscriber would be called.
    if (_subscribedToBook && _bookDeactivator)
        _bookDeactivator->OnBookDisappearing.Unsubscribe(this, &EnemyAI::SetEscapeSettings);
    if (_subscribedToFlair && _flair) _flair->OnSense.Unsubscribe(this, &EnemyAI::SensePlayer);
    _subscribedToBook = _subscribedToFlair = false;
}

void EnemyAI::OnStart() {
    _fow = GetComponent<UnitFieldOfView>();
    _attacker = GetComponent<AIAttack>();
    _pathMover = GetComponent<AIMover>();
    _selfInfo = GetComponent<UnitInfo>();

    _options = &GetScene().Service<AIOptions>();
    // The mode points into the options record instead of copying it, so switching to escape later
    // is a single pointer change.
    _mode = &_options->Calm;

    BuildPatrolArea();
    // CurrentState begins as None, so this is a real change and is logged as None to idle.
    SetState(AIStates::idle);
    EnableIdleSymbols();
}

void EnemyAI::OnEnable() {
    if (_stagesVisualization) _stagesVisualization->Object().SetActive(true);
}

void EnemyAI::OnDisable() {
    if (_stagesVisualization) _stagesVisualization->Object().SetActive(false);
}

void EnemyAI::SetEscapeSettings(BookDeactivating&) {
    // A caught ghost is gone for the rest of the attempt: its book vanishing later (it can be
    // caught in the moments the book takes to vanish) changes and records nothing for it.
    if (!Object().ActiveInHierarchy()) return;
    // Routines waiting now keep the wait they began; the next waits take the escape values.
    _mode = &_options->Escape;
    platform::LogEvent(GetScene(), "escapeSettings", {{"ghost", Object().Id()}});
}

// The look-around is recognised by the address of its field, so callers must pass the member
// itself; a copied handle would leave the turn running and the member set. Clearing the field
// matters as much as stopping, since the stage handlers read a set handle as work in progress.
void EnemyAI::CheckAndStopRoutine(platform::RoutineHandle& handle) {
    if (&handle == &_lookAround) {
        // The look-around's own turn goes with it (it is not a routine that is stopped apart).
        if (_lookAroundTurn) StopRoutine(_lookAroundTurn);
        _lookAroundTurn = platform::RoutineHandle();
    }
    if (!handle) return;
    StopRoutine(handle);
    handle = platform::RoutineHandle();
}

void EnemyAI::Calm() {
    // Cleared so that EscapeStageHandler stops treating the ghost as fleeing in curious and
    // search.
    _isRunningAway = false;
    if (_fow) _fow->FOWMode = FOWMaterial::calm;
    SetState(AIStates::idle);
    EnableIdleSymbols();
    if (_pathMover) _pathMover->MovementType = MovementType::Walk;
}

void EnemyAI::SetState(AIStates state) {
    // Repeated requests for the current stage end here, which keeps the log to real transitions.
    if (state == CurrentState) return;
    platform::LogEvent(GetScene(), "stage",
                       {{"ghost", Object().Id()},
                        {"from", StageName(CurrentState)},
                        {"to", StageName(state)}});
    CurrentState = state;
}

void EnemyAI::EnableIdleSymbols() {
    if (_stagesVisualization) _stagesVisualization->EnableIdleSymbols();
}
void EnemyAI::EnableSearchSymbols() {
    if (_stagesVisualization) _stagesVisualization->EnableSearchSymbols();
}
void EnemyAI::EnableChaseSymbols() {
    if (_stagesVisualization) _stagesVisualization->EnableChaseSymbols();
}
void EnemyAI::EnableFearSymbols() {
    if (_stagesVisualization) _stagesVisualization->EnableFearSymbols();
}

bool EnemyAI::PlayerInView() const { return _fow && _fow->VisiblePlayer; }
bool EnemyAI::IsTravelling() const { return _pathMover && _pathMover->isMoving(); }

void EnemyAI::OnPhysicsStep() {
    // 1. Pause: the running timer routine is remembered and stopped, turning stops.
    if (GetScene().IsPaused()) {
        // At most one timer is remembered, the sighting one first. Stopping it clears its handle,
        // so later paused steps enter neither branch and the flag survives until the resume.
        if (_playerInFOW) {
            _playerWasInFOW = true;
            CheckAndStopRoutine(_playerInFOW);
        } else if (_returnToCalmness) {
            _wasReturningToCalmness = true;
            CheckAndStopRoutine(_returnToCalmness);
        }
        CheckAndStopRoutine(_rotateTo);
        CheckAndStopRoutine(_lookAround);
        return;
    }
    // 2. Resume: the remembered routine starts over from its first step.
    if (_playerWasInFOW) {
        _playerWasInFOW = false;
        _playerInFOW = StartRoutine(PlayerInFOW());
    } else if (_wasReturningToCalmness) {
        _wasReturningToCalmness = false;
        _returnToCalmness = StartRoutine(ReturnToCalmness());
    }
    // 3. The mode is chosen afresh every step.
    if (_selfInfo && _selfInfo->haveBook())
        AggressiveStageHandler();
    else
        EscapeStageHandler();
    // The handler may have caught the player, which switches this component off.
    if (!Enabled()) return;

    // 4. Sight changes.
    if (PlayerInView() && !_seesSomethingSuspicious && CurrentState < AIStates::chase) {
        // The flag turns a lasting view into a single event: PlayerInFOW is started on the first
        // step of a sighting, not on each step it lasts. The routines below are stopped first so
        // that no older turn, calming or sensing works against it.
        _seesSomethingSuspicious = true;
        _isSensing = false;
        CheckAndStopRoutine(_rotateTo);
        CheckAndStopRoutine(_lookAround);
        CheckAndStopRoutine(_returnToCalmness);
        CheckAndStopRoutine(_playerInFOW);
        CheckAndStopRoutine(_sensePlayer);
        platform::LogEvent(GetScene(), "seen", {{"ghost", Object().Id()}});
        _playerInFOW = StartRoutine(PlayerInFOW());
    } else if (!PlayerInView() && _seesSomethingSuspicious) {
        _seesSomethingSuspicious = false;
        // The escalation timer must end before calming starts, otherwise both could go on changing
        // the stage. A leftover calming routine is stopped as well, so its handle is not
        // overwritten while it still runs.
        CheckAndStopRoutine(_playerInFOW);
        CheckAndStopRoutine(_returnToCalmness);
        platform::LogEvent(GetScene(), "lost", {{"ghost", Object().Id()}});
        _returnToCalmness = StartRoutine(ReturnToCalmness());
    }

    // 5. Facing: a standing, alerted ghost turns to the player it sees.
    if (PlayerInView() && !IsTravelling() && CurrentState >= AIStates::curious) {
        // The turn covers a share of the remaining angle: with a 0.02 s step the factor is 0.02 *
        // 5 = 0.1, so a player 90 degrees to the side brings a 9 degree turn first, then 8.1.
        platform::Transform& self = GetTransform();
        const platform::Vec3 to =
            platform::NormalizedOrZero(_fow->VisiblePlayer->Position() - self.Position());
        self.SetRotation(platform::Slerp(self.Rotation(), platform::LookRotation(to),
                                         Time().PhysicsStep() * kFacingSpeed));
    }
}

void EnemyAI::AggressiveStageHandler() {
    switch (CurrentState) {
        case AIStates::idle:
            // In this mode the ghost walks while in idle and looks around while in patrol: it
            // waits here for arrival, begins the look-around and moves on to patrol, which waits
            // for that to end before choosing the next point.
            if (IsTravelling() || _lookAround) return;
            _lookAround = StartRoutine(LookAround(_mode->LookAroundDuration));
            SetState(AIStates::patrol);
            return;
        case AIStates::patrol:
            if (_lookAround) return;
            MoveTo(GetRandomPoint(PatrolArea));
            SetState(AIStates::idle);
            return;
        case AIStates::curious:
            // While the player is in view the ghost does nothing here; OnPhysicsStep turns it and
            // the timers decide what follows.
            if (PlayerInView()) return;
            CheckSuspiciousPosition(_fow ? _fow->LastPlayerPosition : GetTransform().Position());
            return;
        case AIStates::search: {
            if (IsTravelling() || PlayerInView()) return;
            // Built when empty and then kept, so successive points of one search come from the
            // same area. The chase case empties it, which makes the next search start from the
            // newer sighting.
            if (SearchArea.empty() && _map && _fow)
                SearchArea = _map->GetAreaInDirection(_fow->LastPlayerPosition,
                                                      _options->SearchRadiusArea,
                                                      _fow->LastPlayerDirection);
            const platform::Vec3 point = GetRandomPoint(SearchArea);
            if (_isSensing)
                MoveTo(point);
            else
                CheckSuspiciousPosition(point);
            return;
        }
        case AIStates::chase:
            SearchArea.clear();
            // With a player reference the ghost follows the live position; without one it heads
            // for the last place its view recorded.
            if (_player)
                ChasePlayer();
            else if (_fow)
                MoveTo(_fow->LastPlayerPosition);
            return;
        case AIStates::None:
            return;
    }
}

// Needs _player to be set, which the chase case checks before calling.
void EnemyAI::ChasePlayer() {
    if (auto* target = _player->Object().GetComponent<UnitInfo>(); target && _attacker) {
        // AttackTarget returns nothing, so a new catch is recognised by the handle going from
        // empty to set during the call. This logs the catch once.
        const bool wasAttacking = static_cast<bool>(_attacker->Attacking);
        _attacker->AttackTarget(*target);
        if (!wasAttacking && _attacker->Attacking)
            platform::LogEvent(GetScene(), "playerCaught", {{"ghost", Object().Id()}});
    }
    // A catch switches this component off and stops the ghost: it stays where it caught.
    if (!Enabled()) return;
    MoveTo(_player->Position());
}

void EnemyAI::EscapeStageHandler() {
    // With RunawayTillCalm set, a ghost that has begun to flee goes on fleeing through curious and
    // search after losing sight of the player, until Calm() clears _isRunningAway.
    const bool keepRunning = _options->RunawayTillCalm && _isRunningAway;
    switch (CurrentState) {
        case AIStates::idle:
            // The cycle is the reverse of the aggressive one: here idle covers the look-around and
            // patrol covers the walk. A ghost that loses its book while walking in idle therefore
            // picks a new point at once.
            if (_lookAround) return;
            SetState(AIStates::patrol);
            MoveTo(GetRandomPoint(PatrolArea));
            return;
        case AIStates::patrol:
            if (IsTravelling() || _lookAround) return;
            _lookAround = StartRoutine(LookAround(_mode->LookAroundDuration));
            SetState(AIStates::idle);
            return;
        case AIStates::curious:
            if (keepRunning) {
                EnableSearchSymbols();
                RunningAway();
            } else if (!PlayerInView() && !_lookAround) {
                // Started when no look-around is running, so the ghost keeps glancing about while
                // it stays curious and unsighted.
                _lookAround = StartRoutine(LookAround(_mode->LookAroundDuration));
            }
            return;
        case AIStates::search: {
            if (keepRunning) {
                EnableSearchSymbols();
                RunningAway();
                return;
            }
            // A walk left from before is dropped so that the ghost stands and turns instead.
            // IsTravelling() is true only with a mover, so the pointer needs no test of its own.
            if (IsTravelling() && !_isSensing) _pathMover->StopMoving();
            // A visible player leaves the turning to OnPhysicsStep. A sensing ghost that sees
            // nobody keeps walking, taking a new search point on each arrival.
            if (PlayerInView() || _isSensing) {
                if (!PlayerInView() && _isSensing && !IsTravelling())
                    MoveTo(GetRandomPoint(SearchArea));
                return;
            }
            // The look-around turns the ghost as well, so it has to end before the turn towards
            // the last seen position begins.
            CheckAndStopRoutine(_lookAround);
            // One turn runs at a time; a new direction is not taken up until the current turn's
            // handle is empty.
            if (_rotateTo || !_fow) return;
            const platform::Vec3 d = platform::NormalizedOrZero(_fow->LastPlayerPosition -
                                                                GetTransform().Position());
            if (GetTransform().Forward() != d)
                _rotateTo = StartRoutine(RotateInDirection(d, kEscapeTurnSpeed));
            return;
        }
        case AIStates::chase:
            // Here chase means flight, and without a player reference there is nothing to flee
            // from, so the step leaves the ghost as it is.
            if (_player) {
                EnableFearSymbols();
                RunningAway();
            }
            return;
        case AIStates::None:
            return;
    }
}

}  // namespace game
