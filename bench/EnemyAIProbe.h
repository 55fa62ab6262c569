#pragma once
// Drives a ghost's private record in the benchmarks (the ghost names this type its friend): its
// point choice, and a chase of the player.
#include "ai/EnemyAI.h"
#include "platform/core/Transform.h"

namespace game {

// Reaches the ghost's private point choice and record, as the tests do.
struct EnemyAIProbe {
    EnemyAI& ai;
    platform::Vec3 RandomPoint(const Grid2D<platform::Vec3>& grid) { return ai.GetRandomPoint(grid); }
    void Chase(platform::Transform& player) {
        ai.CurrentState = AIStates::chase;
        ai._player = &player;
        ai._seesSomethingSuspicious = true;
        ai._isRunningAway = true;
    }
    bool InCorner() const { return ai._inCorner; }
};

}  // namespace game
