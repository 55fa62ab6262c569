#pragma once
// A ghost's catch: a player closer than the attack range dies, the ghost's state machine is
// switched off and it stands still. A ghost catches at most once per attempt.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class UnitInfo;

class AIAttack : public platform::Component {
public:
    // The kill routine once a kill has started; while set, further requests are ignored.
    platform::RoutineHandle Attacking;

    // Copies the scene's AIOptions.AttackRange.
    void OnStart() override;

    // Starts KillTarget when the target's object is active and strictly closer than the
    // attack range, unless a kill was started before. Called every physics step of a chase.
    void AttackTarget(UnitInfo& targetInfo);

    float AttackRange() const { return _attackRange; }

private:
    // Its first step runs inside AttackTarget: the target dies, this ghost's EnemyAI is
    // disabled and its path dropped; it then waits one frame and ends.
    platform::Routine KillTarget(UnitInfo& targetInfo);

    float _attackRange = 0.0f;  // world units
};

}  // namespace game
