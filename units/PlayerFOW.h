#pragma once
// The player's sight. Every physics step it looks for ghosts inside the cone in front of him
// (strictly inside half the opening angle, within the reach around a point one unit above his
// feet) that no wall hides, then raises OnSeeingTargets with those it sees (only when there is
// one) and OnNotSeeingTargets with every other listed ghost (in every step).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"

namespace platform {
class Collider;
}

namespace game {

// A list of ghosts' root transforms, as the sight reports them.
using TargetList = std::vector<platform::Ref<platform::Transform>>;

class PlayerFOW : public platform::Component {
public:
    // Raised in a physics step that saw at least one ghost, with the ghosts seen in it. The
    // list is the sight's own and is emptied in the next step: listeners must not keep it.
    platform::Event<const TargetList&> OnSeeingTargets;
    // Raised in every physics step with the listed ghosts not seen in it, in list order.
    platform::Event<const TargetList&> OnNotSeeingTargets;

    float viewAngle = 0.0f;   // degrees, full opening angle of the cone
    float viewRadius = 0.0f;  // world units, reach of the view

    void DeclareFields(platform::FieldVisitor& v) override;
    void OnPhysicsStep() override;

    // A new list: the possible targets not seen in this step (first occurrences removed).
    TargetList TargetsOutOfView() const;
    // The ghosts seen in the current physics step, in the order the overlap found them.
    const TargetList& VisibleTargets() const { return _visibleTargets; }

private:
    void FindVisibleTargets();
    // TargetsOutOfView into a caller-owned list, so the step itself allocates nothing.
    void CollectTargetsOutOfView(TargetList& out) const;

    platform::LayerMask _targetMask;    // layers of the ghosts' root colliders
    platform::LayerMask _obstacleMask;  // layers that block sight
    platform::RefList<platform::Transform> _allPossibleTargets;  // every ghost of the level
    TargetList _visibleTargets;
    TargetList _outOfView;                    // reused for the step's report
    std::vector<platform::Collider*> _found;  // reused overlap result
};

}  // namespace game
