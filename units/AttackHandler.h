#pragma once
// The player's catch zone, on a trigger volume: a collider with the ghosts' tag entering it is
// passed on as InAttackRange with the unit record on the collider's object. Whether the unit is
// caught is decided by the listener (PlayerAttack).
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace game {

class UnitInfo;

class AttackHandler : public platform::Component {
public:
    // Raised once per entry of a collider tagged with the enemy tag that carries a UnitInfo.
    platform::Event<UnitInfo&> InAttackRange;

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

    // Clears `out`, then appends the unit record of every collider with the enemy tag that
    // stood inside the zone at the end of the last physics step.
    void UnitsInside(std::vector<UnitInfo*>& out);

private:
    std::string _enemyTag;  // the ghosts' tag
    std::vector<platform::Collider*> _contacts;  // reused by UnitsInside
};

}  // namespace game
