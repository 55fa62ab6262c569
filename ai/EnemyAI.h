#pragma once
// The record of a ghost's behaviour: its stage, the book it guards, its patrol and search
// points, the run-time copies of its tuning values, its timers' routine handles and flags.
// The spawner writes BookToDefend before the ghost's start hook runs (ghosts are inactive in
// the scene data until placed). This component keeps the record and its start steps; the
// stage machine drives it from its physics-step hook.
#include <vector>

#include "ai/AIStates.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "settings/AIOptions.h"

namespace game {

class AIAttack;
class AIMover;
class BookDeactivating;
class MapGrid;
class UnitInfo;

class EnemyAI : public platform::Component {
public:
    // Points the ghost searches in stage search; empty at creation.
    std::vector<platform::Vec3> SearchArea;
    // Points the ghost patrols between; empty at creation.
    std::vector<platform::Vec3> PatrolArea;
    AIStates CurrentState = AIStates::None;
    // The book this ghost guards; set by the spawner before the ghost starts.
    platform::Ref<platform::Transform> BookToDefend;

    // Out of line: the references name types this header only declares.
    EnemyAI();
    ~EnemyAI() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Takes the ghost's attack, mover and unit record, copies the plain (not the escape)
    // tuning values and enters idle.
    void OnStart() override;

    AIMover* PathMover() const { return _pathMover; }
    AIAttack* Attacker() const { return _attacker; }
    UnitInfo* SelfInfo() const { return _selfInfo; }
    MapGrid* Map() const { return _map.Get(); }

protected:
    // Stops the routine of a handle field and clears the field; a null handle does nothing.
    // Routines of this component are stopped only through it.
    void CheckAndStopRoutine(platform::RoutineHandle& handle);
    // Back to calm: not running away, idle, walking speed.
    void Calm();

private:
    friend struct EnemyAIProbe;  // lets tests read the private record

    // Scene-set.
    platform::Ref<MapGrid> _map;
    platform::LayerMask _obstaclesLayer;
    platform::Ref<BookDeactivating> _bookDeactivator;
    int _waitingFramesCount = 0;  // physics steps a cornered ghost waits before trying again

    // Run-time copies of the tuning values (seconds unless noted).
    float _timeToCurious = 0.0f;
    float _timeToSearch = 0.0f;
    float _timeToChase = 0.0f;
    float _curiousDuration = 0.0f;
    float _searchDuration = 0.0f;
    float _senseDuration = 0.0f;
    float _chaseDuration = 0.0f;
    int _searchRadiusArea = 0;  // grid cells
    int _currentWaitingFrames = 0;
    PatrolAreaMode _patrolAreaMode = PatrolAreaMode::Chunk;
    int _bookRadiusArea = 0;  // grid cells
    bool _disableLookingAround = false;
    float _lookAroundAngle = 0.0f;  // degrees
    float _lookAroundSpeed = 0.0f;
    float _lookAroundDuration = 0.0f;

    AIMover* _pathMover = nullptr;
    AIAttack* _attacker = nullptr;
    UnitInfo* _selfInfo = nullptr;
    platform::Ref<platform::Transform> _player;  // the player chased or fled from

    bool _seeSmthSuspicious = false;
    bool _readyToLookAround = false;
    bool _isSensing = false;
    bool _isRunningAway = false;
    bool _inCorner = false;
    bool _wasReturningToCalmness = false;
    bool _playerWasInFOW = false;

    platform::RoutineHandle _playerInFOW;
    platform::RoutineHandle _returnToCalmness;
    platform::RoutineHandle _lookAround;
    platform::RoutineHandle _rotateTo;
    platform::RoutineHandle _sensePlayer;
};

}  // namespace game
