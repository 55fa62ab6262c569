#pragma once
// A ghost's behaviour: its stage, the book it guards, its patrol and search points, the
// tuning set of its mode, its timers' routine handles and flags, and the stage
// machine that drives them every physics step. The spawner writes BookToDefend before the
// ghost's start hook runs (ghosts are inactive in the scene data until placed).
//
// Sources: EnemyAI.cpp (record, physics step, stage handlers, escape settings),
// EnemyAIPoints.cpp (patrol area, point choice, looking around, turning, running away),
// EnemyAITimers.cpp (escalation, calming and sensing routines).
//
// Routines of this component resume after the physics-step hooks (turns, sweeps) or in the
// frame-routine phase (timer waits); all end when the ghost's object is deactivated.
#include <vector>

#include "ai/AIStates.h"
#include "maze/Grid2D.h"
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
class FlairArea;
class MapGrid;
class StagesVisualizationHandler;
class UnitFieldOfView;
class UnitInfo;

class EnemyAI : public platform::Component {
public:
    // Points the ghost searches in stage search; empty at creation.
    std::vector<platform::Vec3> SearchArea;
    // Points the ghost patrols between; empty at creation, filled at start.
    std::vector<platform::Vec3> PatrolArea;
    AIStates CurrentState = AIStates::None;
    // The book this ghost guards; set by the spawner before the ghost starts.
    platform::Ref<platform::Transform> BookToDefend;

    // Out of line: the references name types this header only declares.
    EnemyAI();
    ~EnemyAI() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes to the book's vanishing and to the scent sphere.
    void OnCreate() override;
    // Takes the ghost's view, attack, mover and unit record, takes the calm (not the escape)
    // tuning set, builds the patrol area and enters idle.
    void OnStart() override;
    // Shows and hides the symbol holder with the component.
    void OnEnable() override;
    void OnDisable() override;
    // Pause and resume, the stage handler of the ghost's mode, the sight changes, the facing.
    void OnPhysicsStep() override;
    // Stops listening to the book and the scent sphere, which may outlive this ghost.
    void OnDestroy() override;

    // Listener of the scent sphere: a player close behind a wall starts the sensing reaction.
    void SensePlayer(platform::Transform& player);
    // Listener of the book's vanishing: the escape timers and look-around values, used from
    // each routine's next wait on.
    void SetEscapeSettings(BookDeactivating& bookDeactivator);

    AIMover* PathMover() const { return _pathMover; }
    AIAttack* Attacker() const { return _attacker; }
    UnitInfo* SelfInfo() const { return _selfInfo; }
    UnitFieldOfView* FOW() const { return _fow; }
    MapGrid* Map() const { return _map.Get(); }
    // Read-only views for the dump, the overlay and tests.
    bool IsSensing() const { return _isSensing; }
    bool SeesSomethingSuspicious() const { return _seesSomethingSuspicious; }
    const platform::Transform* ChasedPlayer() const { return _player.Get(); }

protected:
    // Stops the routine of a handle field and clears the field; a null handle does nothing.
    // Routines of this component are stopped only through it.
    void CheckAndStopRoutine(platform::RoutineHandle& handle);
    // Back to calm: not running away, calm view, idle with its symbols, walking speed.
    void Calm();

private:
    friend struct EnemyAIProbe;  // lets tests read and drive the private record

    // What a ghost reads before its start hook: zeros, as a record no loader filled.
    static inline const AIOptions kNoOptions{};

    // Every change of CurrentState goes through here, so each one is logged.
    void SetState(AIStates state);
    void EnableIdleSymbols();
    void EnableSearchSymbols();
    void EnableChaseSymbols();
    void EnableFearSymbols();

    // Stage machine (EnemyAI.cpp).
    void AggressiveStageHandler();
    void EscapeStageHandler();
    void ChasePlayer();
    bool PlayerInView() const;
    bool IsTravelling() const;

    // Point choice, looking around, escape (EnemyAIPoints.cpp).
    void BuildPatrolArea();
    platform::Vec3 GetRandomPoint(const std::vector<platform::Vec3>& map);
    platform::Vec3 GetRandomPoint(const Grid2D<platform::Vec3>& map);
    bool IsDirectionToPlayerEqualToCompareDirection(const platform::Vec3& playerPosition,
                                                    const platform::Vec3& directionToCompare) const;
    void MoveTo(const platform::Vec3& destination);
    void CheckSuspiciousPosition(const platform::Vec3& posToCheck);
    platform::Routine LookAround(float duration);
    platform::Vec3 FindViewedZone();
    platform::Vec3 PosToCheck(const platform::Vec3& direction) const;
    platform::Routine RotateToPosition(platform::Vec3 positionToRotate, float rotationSpeed);
    platform::Routine RotateInDirection(platform::Vec3 direction, float rotationSpeed);
    platform::Routine RotateTowards(platform::Quat target, float rotationSpeed);
    void RunningAway();
    void RunAway();

    // Timers and sensing (EnemyAITimers.cpp).
    platform::Routine PlayerInFOW();
    platform::Routine ReturnToCalmness();
    void SetStateToChase();
    platform::Routine ReactOnSensedPlayer(platform::Ref<platform::Transform> player);

    // Scene-set.
    platform::Ref<MapGrid> _map;
    platform::LayerMask _obstaclesLayer;
    platform::Ref<BookDeactivating> _bookDeactivator;
    platform::Ref<FlairArea> _flair;
    platform::Ref<StagesVisualizationHandler> _stagesVisualization;
    int _waitingFramesCount = 0;  // physics steps a cornered ghost waits before trying again

    // The scene's ghost tuning, and the set of the ghost's mode in it: calm from the start
    // hook, escape once its book is destroyed. Both point into the scene's record.
    const AIOptions* _options = &kNoOptions;
    const AIModeSettings* _mode = &kNoOptions.Calm;
    int _currentWaitingFrames = 0;

    AIMover* _pathMover = nullptr;
    AIAttack* _attacker = nullptr;
    UnitInfo* _selfInfo = nullptr;
    UnitFieldOfView* _fow = nullptr;
    platform::Ref<platform::Transform> _player;  // the player chased or fled from

    bool _seesSomethingSuspicious = false;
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
    // The look-around's first turn; stopped with the look-around so that a stopped look-around
    // no longer turns the ghost.
    platform::RoutineHandle _lookAroundTurn;

    bool _subscribedToBook = false;
    bool _subscribedToFlair = false;
    std::vector<platform::Vec3> _workingList;  // reused by GetRandomPoint
};

}  // namespace game
