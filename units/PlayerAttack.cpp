#include "units/PlayerAttack.h"

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/AttackHandler.h"
#include "units/UnitInfo.h"

namespace game {

void PlayerAttack::DeclareFields(platform::FieldVisitor& v) {
    v("_attackHandler", _attackHandler);
    v("_obstacleLayer", _obstacleLayer);
}

void PlayerAttack::OnStart() {
    if (!_attackHandler) return;
    _attackHandler->InAttackRange.Subscribe(this, &PlayerAttack::AttackTarget);
    _subscribed = true;
}

void PlayerAttack::OnDestroy() {
    if (_subscribed && _attackHandler)
        _attackHandler->InAttackRange.Unsubscribe(this, &PlayerAttack::AttackTarget);
    _subscribed = false;
}

void PlayerAttack::OnPhysicsStep() {
    if (!_attackHandler) return;
    // The zone's contacts are those of the end of the last step, the books those of now: a
    // book taken in the last step's trigger entries shows here as a unit that lost it inside.
    _attackHandler->UnitsInside(_inside);
    for (UnitInfo* unit : _inside) {
        if (unit->haveBook()) continue;
        for (const platform::Ref<UnitInfo>& held : _insideWithBook) {
            if (held.Get() == unit) {
                AttackTarget(*unit);
                break;
            }
        }
    }
    _insideWithBook.clear();
    for (UnitInfo* unit : _inside)
        if (unit->haveBook()) _insideWithBook.emplace_back(*unit);
}

void PlayerAttack::AttackTarget(UnitInfo& targetInfo) {
    if (_attacking || targetInfo.haveBook()) return;
    const platform::Vec3 from = GetTransform().Position();
    const platform::Vec3 to = targetInfo.GetTransform().Position() - from;
    if (GetScene().Service<platform::PhysicsWorld>().Raycast(from, to, glm::length(to),
                                                              _obstacleLayer))
        return;
    _attacking = StartRoutine(Attacking(targetInfo));
}

platform::Routine PlayerAttack::Attacking(UnitInfo& targetInfo) {
    // A Ref, since the target may be destroyed while the frame passes.
    const platform::Ref<UnitInfo> target(targetInfo);
    co_await platform::NextFrame();
    if (UnitInfo* caught = target.Get()) {
        platform::LogEvent(GetScene(), "caught", {{"ghost", caught->Object().Id()}});
        caught->Death();
    }
    _attacking = platform::RoutineHandle();
}

}  // namespace game
