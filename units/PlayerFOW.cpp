#include "units/PlayerFOW.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/UnitInfo.h"

namespace game {

namespace {
// The overlap is centred this far (world units) above the player's feet; the wall rays start
// at the feet.
constexpr float kViewCentreHeight = 1.0f;
}  // namespace

void PlayerFOW::DeclareFields(platform::FieldVisitor& v) {
    v("viewAngle", viewAngle);
    v("viewRadius", viewRadius);
    v("_targetMask", _targetMask);
    v("_obstacleMask", _obstacleMask);
    v("_allPossibleTargets", _allPossibleTargets);
}

void PlayerFOW::OnPhysicsStep() {
    _visibleTargets.clear();
    FindVisibleTargets();
    if (!_visibleTargets.empty()) OnSeeingTargets.Raise(_visibleTargets);
    CollectTargetsOutOfView(_outOfView);
    OnNotSeeingTargets.Raise(_outOfView);
}

void PlayerFOW::FindVisibleTargets() {
    platform::PhysicsWorld& physics = GetScene().Service<platform::PhysicsWorld>();
    const platform::Transform& self = GetTransform();
    const platform::Vec3 origin = self.Position();
    const platform::Vec3 forward = self.Forward();
    physics.OverlapSphere(origin + platform::Vec3(0.0f, kViewCentreHeight, 0.0f), viewRadius,
                          _targetMask, _found);
    for (platform::Collider* collider : _found) {
        platform::Transform& target = collider->GetTransform();
        const platform::Vec3 toTarget = target.Position() - origin;
        const platform::Vec3 dir = platform::NormalizedOrZero(toTarget);
        if (!(platform::AngleBetween(forward, dir) < viewAngle / 2.0f)) continue;
        if (physics.Raycast(origin, dir, glm::length(toTarget), _obstacleMask)) continue;
        // Only units are reported: a collider on a target layer without a unit record is not
        // a ghost, and the player's own record is skipped.
        const UnitInfo* info = collider->Object().GetComponent<UnitInfo>();
        if (!info || info->isPlayer) continue;
        _visibleTargets.emplace_back(&target);
    }
}

TargetList PlayerFOW::TargetsOutOfView() const {
    TargetList out;
    CollectTargetsOutOfView(out);
    return out;
}

void PlayerFOW::CollectTargetsOutOfView(TargetList& out) const {
    out.assign(_allPossibleTargets.begin(), _allPossibleTargets.end());
    for (const platform::Ref<platform::Transform>& seen : _visibleTargets) {
        auto it = std::find(out.begin(), out.end(), seen);
        if (it != out.end()) out.erase(it);
    }
}

}  // namespace game
