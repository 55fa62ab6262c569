#include "units/AttackHandler.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "units/UnitInfo.h"

namespace game {

void AttackHandler::DeclareFields(platform::FieldVisitor& v) { v("_enemyTag", _enemyTag); }

void AttackHandler::OnTriggerEnter(platform::Collider& other) {
    if (!other.Object().CompareTag(_enemyTag) || !InAttackRange.HasSubscribers()) return;
    // A tagged collider without a unit record (a ghost's child shape, say) has nobody to catch.
    if (UnitInfo* target = other.Object().GetComponent<UnitInfo>()) InAttackRange.Raise(*target);
}

}  // namespace game
