/*
 * Gives tests direct access to a ghost's flags, counters, routine handles and point choices, so
 * they can put it in the middle of a behaviour and read the result between scene steps. It holds
 * only a reference to the brain, so separate probes on one ghost share its state and the brain
 * must outlive them. Tuning is read through the ghost's own pointers, which must already be set,
 * while changes go through the scene's record.
 */
#pragma once
// Reads and drives a ghost's private record in tests.
#include "ai/EnemyAI.h"
#include "platform/core/Scene.h"

namespace game {

struct EnemyAIProbe {
    EnemyAI& ai;
    // The tuning set the ghost refers to (calm or escape), and the record holding it.
    const AIModeSettings& ModeSettings() const { return *ai._mode; }
    const AIOptions& Options() const { return *ai._options; }
    float TimeToCurious() const { return ai._mode->TimeToCurious; }
    float ChaseDuration() const { return ai._mode->ChaseDuration; }
    float LookAroundAngle() const { return ai._mode->LookAroundAngle; }
    bool DisableLookingAround() const { return ai._mode->DisableLookingAround; }
    int SearchRadius() const { return ai._options->SearchRadiusArea; }
    PatrolAreaMode Mode() const { return ai._options->EnemyAreaToPatrol; }
    bool& RunningAway() { return ai._isRunningAway; }
    bool& SuspiciousFlag() { return ai._seesSomethingSuspicious; }
    bool& Sensing() { return ai._isSensing; }
    bool& InCorner() { return ai._inCorner; }
    bool& ReadyToLookAround() { return ai._readyToLookAround; }
    int& CurrentWaitingFrames() { return ai._currentWaitingFrames; }
    int& WaitingFramesCount() { return ai._waitingFramesCount; }
    // Changes the set of the ghost's mode in the scene's record (every ghost of the scene in
    // that mode sees the change).
    AIModeSettings& CurrentSet() {
        AIOptions& o = ai.GetScene().Service<AIOptions>();
        // The set is told by its address; a ghost that does not refer to the escape set gets the
        // calm one.
        return ai._mode == &o.Escape ? o.Escape : o.Calm;
    }
    bool& DisableLooking() { return CurrentSet().DisableLookingAround; }
    float& LookAroundDuration() { return CurrentSet().LookAroundDuration; }
    platform::Ref<platform::Transform>& Player() { return ai._player; }
    platform::RoutineHandle& LookAround() { return ai._lookAround; }
    platform::RoutineHandle& RotateTo() { return ai._rotateTo; }
    platform::RoutineHandle& Escalation() { return ai._playerInFOW; }
    platform::RoutineHandle& Calming() { return ai._returnToCalmness; }
    platform::RoutineHandle& SenseRoutine() { return ai._sensePlayer; }
    // Takes the brain's own handle by reference, not a copy, so the stop acts on the stored one.
    void Stop(platform::RoutineHandle& h) { ai.CheckAndStopRoutine(h); }
    void Calm() { ai.Calm(); }
    platform::Vec3 RandomPoint(const std::vector<platform::Vec3>& area) {
        return ai.GetRandomPoint(area);
    }
    bool TowardsPlayer(const platform::Vec3& player, const platform::Vec3& d) const {
        return ai.IsDirectionToPlayerEqualToCompareDirection(player, d);
    }
    platform::Vec3 PosToCheck(const platform::Vec3& d) const { return ai.PosToCheck(d); }
    // Stores the handle where the brain keeps its own, so the brain treats this look-around as one
    // it started.
    void StartLookAround(float duration) { ai._lookAround = ai.StartRoutine(ai.LookAround(duration)); }
    void RunAway() { ai.RunAway(); }
};

}  // namespace game
