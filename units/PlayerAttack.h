#pragma once
// The player's catch. A unit reported by the catch zone is caught when it holds no book and no
// obstacle lies between the player and it; it dies one frame later (UnitInfo::Death). One catch
// runs at a time: a unit reported meanwhile is ignored and has to enter the zone again.
// A unit that loses its last book while it stands inside the zone is tried at that moment as
// if it had just entered: a ghost within reach when it becomes catchable is caught.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace game {

class AttackHandler;
class UnitInfo;

class PlayerAttack : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes AttackTarget to the catch zone's InAttackRange.
    void OnStart() override;
    void OnDestroy() override;
    // Tries the units inside the zone that held a book at the previous physics step and hold
    // none now.
    void OnPhysicsStep() override;

    // Listener of InAttackRange: starts the catch unless one is running, the target still holds
    // a book, or a ray on the obstacle layers from the player to the target hits.
    void AttackTarget(UnitInfo& targetInfo);

    // True from the start of a catch until its target has died.
    bool IsAttacking() const { return static_cast<bool>(_attacking); }

private:
    // Waits one frame, then kills the target (logged as caught) and clears _attacking. Ends
    // unfinished when the player's object is deactivated, as by his death.
    platform::Routine Attacking(UnitInfo& targetInfo);

    platform::Ref<AttackHandler> _attackHandler;  // the catch zone
    platform::LayerMask _obstacleLayer;           // layers that block a catch
    platform::RoutineHandle _attacking;           // the running catch; null when none runs
    bool _subscribed = false;
    // The units inside the zone at the last physics step that held a book then.
    std::vector<platform::Ref<UnitInfo>> _insideWithBook;
    std::vector<UnitInfo*> _inside;  // reused
};

}  // namespace game
