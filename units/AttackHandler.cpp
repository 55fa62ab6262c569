/*
 * Reports units by two routes: trigger entries are pushed to subscribers as they happen, while
 * UnitsInside answers on request from the physics world's contacts. Both filter by the same tag
 * and need a UnitInfo on the collider's own object.
 */
#include "units/AttackHandler.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/UnitInfo.h"

namespace game {

void AttackHandler::DeclareFields(platform::FieldVisitor& v) { v("_enemyTag", _enemyTag); }

void AttackHandler::OnTriggerEnter(platform::Collider& other) {
    if (!other.Object().CompareTag(_enemyTag) || !InAttackRange.HasSubscribers()) return;
    // A tagged collider without a unit record (a ghost's child shape, say) has nobody to catch.
    if (UnitInfo* target = other.Object().GetComponent<UnitInfo>()) InAttackRange.Raise(*target);
}

void AttackHandler::UnitsInside(std::vector<UnitInfo*>& out) {
    out.clear();
    auto* physics = GetScene().FindService<platform::PhysicsWorld>();
    if (!physics) return;
    for (platform::Collider* zone : Object().GetComponents<platform::Collider>()) {
        if (!zone->IsTrigger()) continue;
        physics->TriggerContacts(*zone, _contacts);
        for (platform::Collider* other : _contacts) {
            if (!other->Object().CompareTag(_enemyTag)) continue;
            UnitInfo* unit = other->Object().GetComponent<UnitInfo>();
            // Two tagged colliders on one object, or one collider touching two trigger zones, lead
            // to the same record; the search keeps it in the list once.
            if (unit && std::find(out.begin(), out.end(), unit) == out.end()) out.push_back(unit);
        }
    }
}

}  // namespace game
