#pragma once
// Reads and drives a ghost's private record in tests.
#include "ai/EnemyAI.h"

namespace game {

struct EnemyAIProbe {
    EnemyAI& ai;
    float TimeToCurious() const { return ai._timeToCurious; }
    float ChaseDuration() const { return ai._chaseDuration; }
    float LookAroundAngle() const { return ai._lookAroundAngle; }
    bool DisableLookingAround() const { return ai._disableLookingAround; }
    int SearchRadius() const { return ai._searchRadiusArea; }
    PatrolAreaMode Mode() const { return ai._patrolAreaMode; }
    bool& RunningAway() { return ai._isRunningAway; }
    bool& SuspiciousFlag() { return ai._seesSomethingSuspicious; }
    bool& Sensing() { return ai._isSensing; }
    bool& InCorner() { return ai._inCorner; }
    bool& ReadyToLookAround() { return ai._readyToLookAround; }
    int& CurrentWaitingFrames() { return ai._currentWaitingFrames; }
    int& WaitingFramesCount() { return ai._waitingFramesCount; }
    bool& DisableLooking() { return ai._disableLookingAround; }
    float& LookAroundDuration() { return ai._lookAroundDuration; }
    platform::Ref<platform::Transform>& Player() { return ai._player; }
    platform::RoutineHandle& LookAround() { return ai._lookAround; }
    platform::RoutineHandle& RotateTo() { return ai._rotateTo; }
    platform::RoutineHandle& Escalation() { return ai._playerInFOW; }
    platform::RoutineHandle& Calming() { return ai._returnToCalmness; }
    platform::RoutineHandle& SenseRoutine() { return ai._sensePlayer; }
    void Stop(platform::RoutineHandle& h) { ai.CheckAndStopRoutine(h); }
    void Calm() { ai.Calm(); }
    platform::Vec3 RandomPoint(const std::vector<platform::Vec3>& area) {
        return ai.GetRandomPoint(area);
    }
    bool TowardsPlayer(const platform::Vec3& player, const platform::Vec3& d) const {
        return ai.IsDirectionToPlayerEqualToCompareDirection(player, d);
    }
    platform::Vec3 PosToCheck(const platform::Vec3& d) const { return ai.PosToCheck(d); }
    void StartLookAround(float duration) { ai._lookAround = ai.StartRoutine(ai.LookAround(duration)); }
    void RunAway() { ai.RunAway(); }
};

}  // namespace game
