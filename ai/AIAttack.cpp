/*
 * Turns one chase step into at most one catch, with the Attacking handle as both the guard against
 * a second kill and the sign by which EnemyAI notices a new one.
 */
#include "ai/AIAttack.h"

#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "settings/AIOptions.h"
#include "units/UnitInfo.h"

namespace game {

void AIAttack::OnStart() { _attackRange = GetScene().Service<AIOptions>().AttackRange; }

void AIAttack::AttackTarget(UnitInfo& targetInfo) {
    if (Attacking) return;
    const float distance =
        platform::Distance(GetTransform().Position(), targetInfo.GetTransform().Position());
    // The range is 0 until OnStart, and no distance is below 0, so nothing can be caught before
    // then.
    if (distance < _attackRange && targetInfo.Object().ActiveInHierarchy()) {
        platform::LogEvent(GetScene(), "attack",
                           {{"ghost", Object().Id()}, {"target", targetInfo.Object().Id()}});
        // Attacking is assigned after the routine's first step has run, so code reached from
        // Death() still finds it empty.
        Attacking = StartRoutine(KillTarget(targetInfo));
    }
}

platform::Routine AIAttack::KillTarget(UnitInfo& targetInfo) {
    targetInfo.Death();
    if (auto* ai = GetComponent<EnemyAI>()) ai->SetEnabled(false);
    if (auto* mover = GetComponent<AIMover>()) mover->StopMoving();
    co_await platform::NextFrame();
}

}  // namespace game
